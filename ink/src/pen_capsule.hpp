// The pen's geometry: the capsule a round-capped piece of a path covers, cut row by row, and the
// strokes' paths placed on the mask.
#pragma once

#include "raster_pixels.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <vector>

namespace tulondo::ink::raster {

inline double distance_squared_to_segment(double px, double py, Point a, Point b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((px - a.x) * dx + (py - a.y) * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  const double ex = px - (a.x + t * dx), ey = py - (a.y + t * dy);
  return ex * ex + ey * ey;
}

struct Span {
  double lo, hi; // empty when lo > hi
};

inline Span intersect(Span a, Span b) {
  return {std::max(a.lo, b.lo), std::min(a.hi, b.hi)};
}

// The x range of each row lying within `radius` of the segment a–b: the row's cut through the
// capsule, which is convex, so its cuts through the two end discs and the band between them
// join into one span. Pixels outside it are farther than the radius and need no distance.
class Capsule {
public:
  Capsule(Point a, Point b, double radius) : a_(a), b_(b), radius_(radius) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    len_ = std::sqrt(dx * dx + dy * dy);
    if (len_ > 0)
      ux_ = dx / len_, uy_ = dy / len_;
  }

  Span row(double y) const {
    Span row{kNone, -kNone};
    const auto widen = [&row](Span s) {
      if (s.lo <= s.hi)
        row = {std::min(row.lo, s.lo), std::max(row.hi, s.hi)};
    };
    for (Point c : {a_, b_}) {
      const double dy = y - c.y;
      if (std::abs(dy) <= radius_) {
        const double h = std::sqrt(radius_ * radius_ - dy * dy);
        widen({c.x - h, c.x + h});
      }
    }
    if (len_ == 0)
      return row;
    // Along the segment u = (ux, uy); across it the normal (−uy, ux).
    const double along = uy_ * (y - a_.y), across = ux_ * (y - a_.y);
    // Within the radius of the line: |−uy (x − a.x) + across| ≤ radius.
    Span band{-kNone, kNone};
    if (std::abs(uy_) > kFlat) {
      const double p = a_.x + (across - radius_) / uy_, q = a_.x + (across + radius_) / uy_;
      band = {std::min(p, q), std::max(p, q)};
    } else if (std::abs(across) > radius_) {
      return row;
    }
    // Between the ends: 0 ≤ ux (x − a.x) + along ≤ len.
    Span between{-kNone, kNone};
    if (std::abs(ux_) > kFlat) {
      const double p = a_.x - along / ux_, q = a_.x + (len_ - along) / ux_;
      between = {std::min(p, q), std::max(p, q)};
    } else if (along < 0 || along > len_) {
      return row;
    }
    widen(intersect(band, between));
    return row;
  }

private:
  static constexpr double kNone = std::numeric_limits<double>::infinity();
  static constexpr double kFlat = 1e-9;
  Point a_, b_;
  double radius_;
  double len_ = 0, ux_ = 0, uy_ = 0;
};

// Calls draw(path) for each stroke's path in mask pixels: scaled uniformly so that the strokes'
// box spans 0.72 of the mask, and centred.
template <typename Draw> void for_each_ink_path(std::span<const Stroke> strokes, Draw &&draw) {
  double min_x = std::numeric_limits<double>::infinity(), max_x = -min_x;
  double min_y = min_x, max_y = max_x;
  for (const Stroke &s : strokes) {
    for (Point p : s.points) {
      if (!is_drawable(p))
        continue;
      min_x = std::min(min_x, p.x), max_x = std::max(max_x, p.x);
      min_y = std::min(min_y, p.y), max_y = std::max(max_y, p.y);
    }
  }
  if (!(min_x <= max_x))
    return;
  const double w = std::max(1.0, max_x - min_x), h = std::max(1.0, max_y - min_y);
  const double s = kInkSpan / std::max(w, h);
  const double ox = kCentre - (min_x + max_x) / 2 * s;
  const double oy = kCentre - (min_y + max_y) / 2 * s;
  std::vector<Point> path;
  for (const Stroke &stroke : strokes) {
    path.clear();
    for (Point p : stroke.points) {
      if (is_drawable(p))
        path.push_back({p.x * s + ox, p.y * s + oy});
    }
    if (path.empty())
      continue;
    // A tap leaves a dot: a line of a tenth of a pixel, capped round at both ends.
    if (path.size() == 1)
      path.push_back({path[0].x + 0.1, path[0].y});
    draw(std::span<const Point>(path));
  }
}

} // namespace tulondo::ink::raster
