// Placed text drawn whole: stb_truetype's bitmap of each glyph composited onto the raster, for
// the recogniser's full masks and the trace guide.
#include "text_placement.hpp"

namespace tulondo::ink {

namespace {

using namespace raster;

// Rasterises the placed text glyph by glyph with stb_truetype and hands each glyph's coverage to
// put(bitmap, w, h, left, top): w × h bytes, row-major, its top-left at pixel (left, top).
template <typename Put>
void rasterise_text(const stbtt_fontinfo *info, const font::CharacterMap &cmap, double units_per_em,
                    double em_middle, std::u16string_view text, const TextPlacement &at,
                    Put &&put) {
  // Every byte of the box is written by the rasteriser, so the buffer is only ever grown.
  std::vector<unsigned char> bitmap;
  place_text(info, cmap, units_per_em, em_middle, text, at, [&](const PlacedGlyph &g) {
    if (bitmap.size() < static_cast<std::size_t>(g.w) * g.h)
      bitmap.resize(static_cast<std::size_t>(g.w) * g.h);
    stbtt_MakeGlyphBitmapSubpixel(info, bitmap.data(), g.w, g.h, g.w, g.scale, g.scale, g.shift_x,
                                  g.shift_y, g.glyph);
    put(bitmap.data(), g.w, g.h, g.left, g.top);
  });
}

// Composites a glyph's coverage into a square raster (a mask unless told otherwise), as
// draw_polyline_every does.
void composite_glyph(std::uint8_t *alpha, const unsigned char *bitmap, int w, int h, int left,
                     int top, int side = kMaskSide) {
  const int from = std::max(0, left), to = std::min(side - 1, left + w - 1);
  for (int y = std::max(0, -top); y < h && top + y < side; ++y) {
    const unsigned char *src = bitmap + y * w;
    std::uint8_t *dst = alpha + (top + y) * side;
    for (int x = from; x <= to; ++x) {
      if (const int a = src[x - left]) {
        // Over nothing the glyph's own coverage stands, as composite() would give.
        if (dst[x] == 0)
          dst[x] = static_cast<std::uint8_t>(a);
        else
          composite(dst[x], a);
      }
    }
  }
}

} // namespace

AlphaMask Font::glyph_mask(std::u16string_view text) const {
  AlphaMask mask{};
  rasterise_text(&face_->info, face_->cmap, face_->units_per_em, face_->em_middle, text,
                 kMaskPlacement, [&](const unsigned char *bitmap, int w, int h, int left, int top) {
                   composite_glyph(mask.data(), bitmap, w, h, left, top);
                 });
  return mask;
}

std::vector<std::uint8_t> Font::text_raster(std::u16string_view text, int side,
                                            const TextPlacement &at) const {
  if (side <= 0)
    return {};
  std::vector<std::uint8_t> alpha(static_cast<std::size_t>(side) * side);
  rasterise_text(&face_->info, face_->cmap, face_->units_per_em, face_->em_middle, text, at,
                 [&](const unsigned char *bitmap, int w, int h, int left, int top) {
                   composite_glyph(alpha.data(), bitmap, w, h, left, top, side);
                 });
  return alpha;
}

} // namespace tulondo::ink
