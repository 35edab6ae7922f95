#include "tulondo/ink/trace.hpp"

#include <algorithm>
#include <cmath>

namespace tulondo::ink {

namespace {

// Pointer capture keeps reporting positions far outside the surface; beyond this range nothing
// a screen can report lies, and the rasteriser's pixel arithmetic stays within int.
constexpr double kFarthest = 1e6;

// The rasteriser draws strokes into masks of kMaskSide pixels, computing each pixel from its own
// position alone; the surface is drawn as tiles of that size, each with the strokes shifted onto
// it, which gives every pixel the value one raster of the whole surface would give it.
constexpr int kTiles = (kTraceSide + kMaskSide - 1) / kMaskSide;

struct Path {
  std::vector<Point> points;
  double left, top, right, bottom; // the box the pen can reach
};

std::vector<Path> paths_of(std::span<const TraceStroke> strokes) {
  const double reach = kTracePenWidth / 2 + 1;
  std::vector<Path> paths;
  for (const TraceStroke &stroke : strokes) {
    Path path{};
    for (Point p : stroke) {
      if (std::isfinite(p.x) && std::isfinite(p.y))
        path.points.push_back({std::clamp(p.x, -kFarthest, kFarthest),
                               std::clamp(p.y, -kFarthest, kFarthest)});
    }
    if (path.points.empty())
      continue;
    // A tap leaves a dot: a line of a tenth of a unit, capped round at both ends.
    if (path.points.size() == 1)
      path.points.push_back({path.points[0].x + 0.1, path.points[0].y});
    const auto [lo_x, hi_x] = std::minmax_element(
        path.points.begin(), path.points.end(), [](Point a, Point b) { return a.x < b.x; });
    const auto [lo_y, hi_y] = std::minmax_element(
        path.points.begin(), path.points.end(), [](Point a, Point b) { return a.y < b.y; });
    path.left = lo_x->x - reach, path.right = hi_x->x + reach;
    path.top = lo_y->y - reach, path.bottom = hi_y->y + reach;
    paths.push_back(std::move(path));
  }
  return paths;
}

// Round half up, of 100 × part / whole, in integers so that no half is lost to binary fractions.
int percent(int part, int whole) {
  return (200 * part + whole) / (2 * whole);
}

} // namespace

TraceRaster guide_raster(const Font &font, std::u16string_view glyph) {
  return font.text_raster(glyph, kTraceSide, kGuidePlacement);
}

TraceRaster stroke_raster(std::span<const TraceStroke> strokes) {
  TraceRaster raster(kTracePixels);
  const std::vector<Path> paths = paths_of(strokes);
  AlphaMask tile;
  std::vector<Point> shifted;
  for (int ty = 0; ty < kTiles; ++ty) {
    for (int tx = 0; tx < kTiles; ++tx) {
      const int ox = tx * kMaskSide, oy = ty * kMaskSide;
      bool drawn = false;
      for (const Path &path : paths) {
        if (path.right < ox || path.left > ox + kMaskSide || path.bottom < oy ||
            path.top > oy + kMaskSide)
          continue;
        if (!drawn)
          tile.fill(0);
        drawn = true;
        shifted.clear();
        for (Point p : path.points)
          shifted.push_back({p.x - ox, p.y - oy});
        draw_polyline(tile, shifted, kTracePenWidth);
      }
      if (!drawn)
        continue;
      const int w = std::min(kMaskSide, kTraceSide - ox), h = std::min(kMaskSide, kTraceSide - oy);
      for (int y = 0; y < h; ++y)
        std::copy_n(tile.begin() + y * kMaskSide, w, raster.begin() + (oy + y) * kTraceSide + ox);
    }
  }
  return raster;
}

std::optional<TraceScore> score_rasters(const TraceRaster &guide, const TraceRaster &strokes) {
  const std::size_t n = std::min(guide.size(), strokes.size());
  int g = 0, s = 0, both = 0;
  for (std::size_t i = 0; i < n; i += 2) {
    const bool in_guide = guide[i] > kInkAlpha, in_strokes = strokes[i] > kInkAlpha;
    g += in_guide;
    s += in_strokes;
    both += in_guide && in_strokes;
  }
  if (g == 0 || s == 0)
    return std::nullopt;
  TraceScore score;
  score.cov = percent(both, g);
  score.prec = percent(both, s);
  // 0.6 × cov + 0.4 × prec, rounded half up, in tenths.
  score.score = (6 * score.cov + 4 * score.prec + 5) / 10;
  score.pass = score.score >= kTracePassScore && score.prec >= kTraceInsideFloor;
  return score;
}

std::optional<TraceScore> score_trace(const Font &font, std::u16string_view glyph,
                                      std::span<const TraceStroke> strokes) {
  return score_rasters(guide_raster(font, glyph), stroke_raster(strokes));
}

} // namespace tulondo::ink
