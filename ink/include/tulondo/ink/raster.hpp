// Rasters of the handwriting recogniser: glyphs of the Mandombe font and pen strokes, drawn into
// 120 × 120 alpha masks, and the bit-packed samples that the overlap score compares.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tulondo::ink {

inline constexpr int kMaskSide = 120;
inline constexpr int kMaskPixels = kMaskSide * kMaskSide;
// Every second pixel in row-major order is sampled.
inline constexpr int kSamples = kMaskPixels / 2;
// A sample is ink when its alpha is above this.
inline constexpr std::uint8_t kInkAlpha = 40;

struct Point {
  double x = 0;
  double y = 0;
};

// Pen positions beyond ±2^24 or not finite are dropped wherever strokes are drawn or
// recognised: no pen surface or tablet writes them, and scaling a box that wide to the mask
// would leave no precision, or no number at all (inf − inf), to place the ink with.
inline constexpr double kLargestCoordinate = 16777216; // 2^24
inline bool is_drawable(Point p) {
  return p.x >= -kLargestCoordinate && p.x <= kLargestCoordinate && p.y >= -kLargestCoordinate &&
         p.y <= kLargestCoordinate; // false for NaN
}

// One pen stroke: positions in drawing order, times in milliseconds on a monotonic clock.
struct Stroke {
  std::vector<Point> points;
  double start_t = 0;
  double end_t = 0;
  double min_x = 0;
  double max_x = 0;
};

// A stroke whose horizontal extent is taken from its points (0 and 0 without points).
Stroke make_stroke(std::vector<Point> points, double start_t = 0, double end_t = 0);

// 8-bit coverage, row-major, y downwards; what a 2D canvas's alpha channel would hold.
using AlphaMask = std::array<std::uint8_t, kMaskPixels>;

// The samples of a mask as bits: sample k (pixel 2k) is bit k % 64 of word k / 64.
struct PackedMask {
  static constexpr int kWords = (kSamples + 63) / 64;
  std::array<std::uint64_t, kWords> bits{};
  int ink = 0; // how many samples are set
};

PackedMask pack(const AlphaMask &mask);

// Round-capped, round-joined polylines of the given width, with anti-aliased edges. Coordinates
// are in mask pixels (pixel (i, j) covers [i, i + 1) × [j, j + 1)).
void draw_polyline(AlphaMask &mask, std::span<const Point> points, double width);

// The strokes of one syllable, scaled uniformly so that their box spans 0.72 of the mask and
// centred, drawn with a pen of max(4, 0.1 × side). Points that are not drawable are left out.
AlphaMask ink_mask(std::span<const Stroke> strokes);

// pack(ink_mask(strokes)), drawing only the sampled pixels.
PackedMask packed_ink_mask(std::span<const Stroke> strokes);

struct FontError {
  std::string reason;
};

// Where text is drawn: at `size` px, shrunk to ⌊size × widest / advance⌋ px when its advance is
// wider than `widest`, the advance's centre at x = centre_x and the em square's middle at
// y = centre_y (a canvas's "center" alignment on a "middle" baseline).
struct TextPlacement {
  double size = 0;
  double widest = 0;
  double centre_x = 0;
  double centre_y = 0;
};

// A TrueType font read from its bytes. Glyph masks are drawn by its own metrics.
class Font {
public:
  static std::variant<Font, FontError> load(std::span<const std::uint8_t> bytes);

  Font(Font &&) noexcept;
  Font &operator=(Font &&) noexcept;
  ~Font();
  Font(const Font &) = delete;
  Font &operator=(const Font &) = delete;

  // The text in the font at the recogniser's size: 108 px, shrunk when the advance is wider
  // than 93.6 px; the advance's centre at x = 60 and the em square's middle at y = 60.
  AlphaMask glyph_mask(std::u16string_view text) const;
  // pack(glyph_mask(text)), composited at the sampled pixels only.
  PackedMask packed_glyph_mask(std::u16string_view text) const;

  // The text's coverage on a side × side raster (row-major, y downwards), placed as told.
  std::vector<std::uint8_t> text_raster(std::u16string_view text, int side,
                                        const TextPlacement &at) const;

  // Whether the font maps the code point to a glyph.
  bool has_glyph(char32_t cp) const;

private:
  struct Face;
  explicit Font(std::unique_ptr<Face> face);
  std::unique_ptr<Face> face_;
};

} // namespace tulondo::ink
