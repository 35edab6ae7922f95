// What the pen's and the font's rasters share: the mask's geometry, how ink is composited over
// what is already drawn, and samples as bits.
#pragma once

#include "tulondo/ink/raster.hpp"

#include <algorithm>
#include <cstdint>

namespace tulondo::ink::raster {

inline constexpr double kSide = kMaskSide;
inline constexpr double kCentre = kSide / 2;
inline constexpr double kStartSize = 0.9 * kSide;   // 108 px
inline constexpr double kWidestText = 0.78 * kSide; // 93.6 px
inline constexpr double kInkSpan = 0.72 * kSide;    // 86.4 px
inline constexpr double kPenWidth = std::max(4.0, 0.1 * kSide);

// Canvas "source-over" of black ink on what is already there.
inline void composite(std::uint8_t &dst, int src) {
  dst = static_cast<std::uint8_t>(src + (dst * (255 - src) + 127) / 255);
}

inline int coverage_alpha(double coverage) {
  return static_cast<int>(std::clamp(coverage, 0.0, 1.0) * 255 + 0.5);
}

// The samples of one mask row (x even).
inline constexpr int kRowSamples = kMaskSide / 2;

// Sets bits from..to (from ≤ to) of the words, bit k being bit k % 64 of word k / 64.
inline void set_bits(std::uint64_t *words, int from, int to) {
  const int w0 = from >> 6, w1 = to >> 6;
  const std::uint64_t low = ~std::uint64_t{0} << (from & 63);
  const std::uint64_t high = ~std::uint64_t{0} >> (63 - (to & 63));
  if (w0 == w1) {
    words[w0] |= low & high;
    return;
  }
  words[w0] |= low;
  for (int w = w0 + 1; w < w1; ++w)
    words[w] = ~std::uint64_t{0};
  words[w1] |= high;
}

inline void set_samples(PackedMask &mask, int from, int to) {
  set_bits(mask.bits.data(), from, to);
}

// The sampled pixels' alpha, one byte a sample, as bits.
PackedMask pack_samples(const std::uint8_t *alpha);

} // namespace tulondo::ink::raster
