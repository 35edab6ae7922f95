// The recogniser's rasters, reproduced for the font tests: glyph masks drawn from the font file
// with FreeType, ink masks drawn from centre-line strokes with a simple anti-aliased round pen,
// and the overlap score between them.
#pragma once

#include "geometry.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace tulondo::fontgen::testing {

inline constexpr int kMaskSide = 120;
inline constexpr int kInkAlpha = 40; // a sample is ink when its alpha is above this

struct Mask {
  std::array<std::uint8_t, kMaskSide * kMaskSide> alpha{};
  bool ink(int i) const { return alpha[static_cast<std::size_t>(i)] > kInkAlpha; }
};

// A FreeType face over a font file; copying is deleted because the face is owned.
class FontRaster {
public:
  // Null with `error` set when FreeType cannot open the file.
  static std::unique_ptr<FontRaster> open(const std::string &path, std::string &error);
  ~FontRaster();
  FontRaster(const FontRaster &) = delete;
  FontRaster &operator=(const FontRaster &) = delete;

  // The recogniser's glyph mask: 108 px (smaller when the text is wider than 93.6 px), the
  // advance centred at x = 60 and the em square's middle at y = 60.
  Mask glyph_mask(std::u16string_view text) const;
  // A glyph drawn at `pixels` per em, its origin at (x, baseline) of a `side` × `side` raster.
  std::vector<std::uint8_t> render(char32_t cp, int pixels, double x, double baseline,
                                   int side) const;
  void *face() const { return face_; }

private:
  FontRaster() = default;
  void *library_ = nullptr;
  void *face_ = nullptr;
};

// The recogniser's ink mask of strokes given in font units (y up, as fontgen draws them).
Mask ink_mask(const std::vector<Stroke> &strokes);

// 100 × B/G × 0.6 + 100 × B/D × 0.4 over every second pixel; 0 when either mask is empty.
double overlap_score(const Mask &glyph, const Mask &ink);

} // namespace tulondo::fontgen::testing
