// Strokes to TrueType contours: the pen's outline is the union of every stroke offset by half the
// pen width with round caps and joins, so no contour of a glyph overlaps another.
#pragma once

#include "geometry.hpp"

#include <cstdint>
#include <vector>

namespace tulondo::fontgen {

struct OutlinePoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(const OutlinePoint &, const OutlinePoint &) = default;
};

// A closed contour of on-curve points in font units: clockwise for ink, counter-clockwise for a
// hole, as TrueType fills them; no repeated or collinear points.
using Contour = std::vector<OutlinePoint>;

std::vector<Contour> outline_strokes(const std::vector<Stroke> &strokes, double pen_width);

// Signed area (positive when counter-clockwise with y up).
double signed_area(const Contour &contour);

} // namespace tulondo::fontgen
