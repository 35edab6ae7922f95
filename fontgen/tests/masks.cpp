/*
 * Turns text and strokes into 120 × 120 alpha masks and scores how well two of them overlap. Glyph
 * masks go from advances to a size and position, then through FreeType one character at a time,
 * and are composited into one raster. Ink masks need no font: the strokes are flipped, fitted to
 * the square and shaded by distance to the nearest segment. Rendering goes through one FT_Face
 * whose size and glyph slot change on each call, so a FontRaster should not be used from two
 * threads at once.
 */
#include "masks.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_ADVANCES_H

#include <algorithm>
#include <cmath>

namespace tulondo::fontgen::testing {

namespace {

FT_Face as_face(void *f) {
  return static_cast<FT_Face>(f);
}

constexpr double kMaskFontSize = 0.9 * kMaskSide;  // 108 px
constexpr double kMaskMaxWidth = 0.78 * kMaskSide; // 93.6 px

// Source-over compositing of black ink, as a canvas does.
void composite(std::uint8_t &dst, std::uint8_t src) {
  // Integer division rounds down: 100 over 100 gives 100 + 15500 / 255 = 160. A src of 0 leaves
  // dst alone, and the result cannot pass 255.
  dst = static_cast<std::uint8_t>(src + dst * (255 - src) / 255);
}

} // namespace

std::unique_ptr<FontRaster> FontRaster::open(const std::string &path, std::string &error) {
  // The constructor is private, so make_unique cannot be used. Handles are stored as soon as they
  // exist, so on an early return the destructor releases whatever was opened.
  std::unique_ptr<FontRaster> r(new FontRaster());
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib)) {
    error = "FreeType did not initialise";
    return nullptr;
  }
  r->library_ = lib;
  FT_Face face = nullptr;
  if (FT_Error e = FT_New_Face(lib, path.c_str(), 0, &face)) {
    error = "FreeType cannot open " + path + " (error " + std::to_string(e) + ")";
    return nullptr;
  }
  r->face_ = face;
  return r;
}

FontRaster::~FontRaster() {
  // The face goes first, because FT_Done_FreeType also destroys the faces still open in its
  // library.
  if (face_)
    FT_Done_Face(as_face(face_));
  if (library_)
    FT_Done_FreeType(static_cast<FT_Library>(library_));
}

std::vector<std::uint8_t> FontRaster::render(char32_t cp, int pixels, double x, double baseline,
                                             int side) const {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(side * side), 0);
  FT_Face face = as_face(face_);
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels));
  FT_UInt gid = FT_Get_Char_Index(face, cp);
  // Without hinting the outline keeps its true shape, and refusing embedded bitmaps ensures there
  // is an outline to move below. A glyph that fails to load gives a blank raster.
  if (FT_Load_Glyph(face, gid, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP))
    return out;
  // Whole pixels go to the blit, the fraction moves the outline, so placement is exact.
  double ix = std::floor(x), iy = std::floor(baseline);
  // FreeType outlines use 1/64 px with y up, while the raster's y runs down, hence the minus. A
  // baseline of 88.5 moves the outline 32 units down and leaves 88 for the blit.
  FT_Outline_Translate(&face->glyph->outline, std::lround((x - ix) * 64),
                       -std::lround((baseline - iy) * 64));
  if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL))
    return out;
  const FT_Bitmap &bm = face->glyph->bitmap;
  for (unsigned row = 0; row < bm.rows; ++row)
    for (unsigned col = 0; col < bm.width; ++col) {
      int px = static_cast<int>(ix) + face->glyph->bitmap_left + static_cast<int>(col);
      // bitmap_top counts upwards from the baseline to the bitmap's first row, so it is
      // subtracted.
      int py = static_cast<int>(iy) - face->glyph->bitmap_top + static_cast<int>(row);
      if (px < 0 || py < 0 || px >= side || py >= side)
        continue;
      composite(out[static_cast<std::size_t>(py * side + px)],
                bm.buffer[static_cast<std::ptrdiff_t>(row) * bm.pitch + col]);
    }
  return out;
}

Mask FontRaster::glyph_mask(std::u16string_view text) const {
  FT_Face face = as_face(face_);
  const double upem = face->units_per_EM;
  double advance_units = 0;
  for (char16_t unit : text) {
    FT_Fixed adv = 0;
    // Advances are read in font units, so they do not depend on the pixel size the last render
    // left set.
    FT_Get_Advance(face, FT_Get_Char_Index(face, unit), FT_LOAD_NO_SCALE, &adv);
    advance_units += static_cast<double>(adv);
  }
  double size = kMaskFontSize;
  double width = std::max(1.0, advance_units * size / upem);
  // An advance of 4096 units in a 2048-unit em is 216 px wide, so the size falls to floor(46.8) =
  // 46. The floor also means the cast to int in the render call loses nothing.
  if (width > kMaskMaxWidth)
    size = std::floor(kMaskFontSize * kMaskMaxWidth / width);
  // textAlign "center", textBaseline "middle": the em square's middle is (ascender + descender)/2
  // above the baseline.
  double em_middle = (face->ascender + face->descender) / 2.0 * size / upem;
  double x = kMaskSide / 2.0 - advance_units * size / upem / 2;
  double baseline = kMaskSide / 2.0 + em_middle;
  Mask mask;
  for (char16_t unit : text) {
    std::vector<std::uint8_t> r = render(unit, static_cast<int>(size), x, baseline, kMaskSide);
    for (std::size_t i = 0; i < r.size(); ++i)
      composite(mask.alpha[i], r[i]);
    FT_Fixed adv = 0;
    FT_Get_Advance(face, FT_Get_Char_Index(face, unit), FT_LOAD_NO_SCALE, &adv);
    x += static_cast<double>(adv) * size / upem;
  }
  return mask;
}

Mask ink_mask(const std::vector<Stroke> &strokes) {
  // The pad's y runs down; the font's runs up.
  std::vector<std::vector<Point>> paths;
  double x0 = 1e18, y0 = 1e18, x1 = -1e18, y1 = -1e18;
  for (const Stroke &s : strokes) {
    if (s.points.empty())
      continue;
    std::vector<Point> p;
    for (const Point &q : s.points)
      p.push_back({q.x, -q.y});
    // Repeating the first point draws the closing edge.
    if (s.closed)
      p.push_back(p.front());
    for (const Point &q : p) {
      x0 = std::min(x0, q.x), x1 = std::max(x1, q.x);
      y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
    }
    paths.push_back(std::move(p));
  }
  Mask mask;
  if (paths.empty())
    return mask;
  // The floor of 1 avoids dividing by zero for a lone tap. Otherwise the longer side becomes 86.4
  // px, so the drawing's original size does not matter.
  double w = std::max(1.0, x1 - x0), h = std::max(1.0, y1 - y0);
  double s = 0.72 * kMaskSide / std::max(w, h);
  double ox = kMaskSide / 2.0 - (x0 + x1) / 2 * s, oy = kMaskSide / 2.0 - (y0 + y1) / 2 * s;
  struct Segment {
    Point a, b;
  };
  std::vector<Segment> segments;
  for (auto &p : paths) {
    for (Point &q : p)
      q = {q.x * s + ox, q.y * s + oy};
    if (p.size() == 1)
      p.push_back({p[0].x + 0.1, p[0].y}); // a tap leaves a dot
    for (std::size_t i = 0; i + 1 < p.size(); ++i)
      segments.push_back({p[i], p[i + 1]});
  }
  const double radius = std::max(4.0, 0.1 * kMaskSide) / 2;
  for (int py = 0; py < kMaskSide; ++py)
    for (int px = 0; px < kMaskSide; ++px) {
      Point c{px + 0.5, py + 0.5};
      double d = 1e18;
      for (const Segment &seg : segments) {
        double vx = seg.b.x - seg.a.x, vy = seg.b.y - seg.a.y;
        double len2 = vx * vx + vy * vy;
        // t is the nearest place along the segment, and clamping it to the two ends is what gives
        // strokes round caps. A segment of no length is measured from its first point.
        double t = len2 > 0 ? ((c.x - seg.a.x) * vx + (c.y - seg.a.y) * vy) / len2 : 0;
        t = std::clamp(t, 0.0, 1.0);
        d = std::min(d, std::hypot(c.x - seg.a.x - t * vx, c.y - seg.a.y - t * vy));
      }
      // Coverage of a one-pixel-wide filter across the pen's edge.
      double cover = std::clamp(radius + 0.5 - d, 0.0, 1.0);
      // With a radius of 6, a pixel centre 5.5 px away is full, one at 6 gets 128 and one at 6.5
      // gets nothing.
      mask.alpha[static_cast<std::size_t>(py * kMaskSide + px)] =
          static_cast<std::uint8_t>(std::lround(cover * 255));
    }
  return mask;
}

// With 2000 glyph samples, 1600 ink samples and 1200 in both, the score is 60 × 0.6 + 75 × 0.4 =
// 66. Parts of the glyph left undrawn therefore weigh more than stray ink.
double overlap_score(const Mask &glyph, const Mask &ink) {
  int g = 0, d = 0, b = 0;
  for (int i = 0; i < kMaskSide * kMaskSide; i += 2) {
    bool gi = glyph.ink(i), di = ink.ink(i);
    g += gi;
    d += di;
    b += gi && di;
  }
  if (g == 0 || d == 0)
    return 0;
  return 100.0 * b / g * 0.6 + 100.0 * b / d * 0.4;
}

} // namespace tulondo::fontgen::testing
