// Text laid out on a raster: where each glyph's coverage box goes, left to right, at the size
// the placement asks for, shrunk to its widest.
#pragma once

#include "font_face.hpp"
#include "raster_pixels.hpp"

#include <cmath>
#include <string_view>
#include <vector>

namespace tulondo::ink::raster {

// Where each glyph of the text goes when drawn as placed, left to right.
struct PlacedGlyph {
  int glyph;
  float scale, shift_x, shift_y; // the rasteriser's scale and subpixel shift
  int ix0, iy0, w, h;            // its coverage box, relative to (origin_x, base_y)
  int left, top;                 // the box's top-left pixel on the raster
  bool alone;                    // the text has no other glyph
};

// The recogniser's size and centre.
inline constexpr TextPlacement kMaskPlacement{kStartSize, kWidestText, kCentre, kCentre};

// Lays the text out as `at` says and calls place(glyph) for every glyph with ink.
template <typename Place>
void place_text(const stbtt_fontinfo *info, const font::CharacterMap &cmap, double units_per_em,
                double em_middle, std::u16string_view text, const TextPlacement &at,
                Place &&place) {
  std::vector<int> glyphs;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t cp = text[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[++i] - 0xDC00);
    }
    glyphs.push_back(cmap.glyph_of(cp));
  }
  double advance_units = 0;
  for (int g : glyphs) {
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(info, g, &advance, &bearing);
    advance_units += advance;
  }

  double size = at.size;
  double width = advance_units * size / units_per_em;
  if (width == 0)
    width = 1;
  if (width > at.widest)
    size = std::floor(at.size * at.widest / width);
  const double scale = size / units_per_em;

  double pen_x = at.centre_x - advance_units * scale / 2;
  const double baseline = at.centre_y + em_middle * scale;
  const int base_y = static_cast<int>(std::floor(baseline));
  const float shift_y = static_cast<float>(baseline - base_y);
  for (int g : glyphs) {
    const int origin_x = static_cast<int>(std::floor(pen_x));
    const float shift_x = static_cast<float>(pen_x - origin_x);
    int ix0, iy0, ix1, iy1;
    const float fs = static_cast<float>(scale);
    stbtt_GetGlyphBitmapBoxSubpixel(info, g, fs, fs, shift_x, shift_y, &ix0, &iy0, &ix1, &iy1);
    const int w = ix1 - ix0, h = iy1 - iy0;
    if (w > 0 && h > 0)
      place(PlacedGlyph{g, fs, shift_x, shift_y, ix0, iy0, w, h, origin_x + ix0, base_y + iy0,
                        glyphs.size() == 1});
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(info, g, &advance, &bearing);
    pen_x += advance * scale;
  }
}

} // namespace tulondo::ink::raster
