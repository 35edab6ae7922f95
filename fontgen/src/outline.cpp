#include "outline.hpp"

#include <clipper.hpp>

#include <cmath>

namespace tulondo::fontgen {

namespace {

// Offsetting works on a finer grid than the font's, so that rounding to whole units happens once.
constexpr double kGrid = 64;
// Largest distance between a round cap or join and its flattened outline, in font units.
constexpr double kArcTolerance = 2.5;
// Contours smaller than this (in square units) are slivers left by rounding, never real ink.
constexpr double kSliverArea = 64;

ClipperLib::IntPoint to_grid(Point p, double scale) {
  return {static_cast<ClipperLib::cInt>(std::llround(p.x * scale)),
          static_cast<ClipperLib::cInt>(std::llround(p.y * scale))};
}

bool collinear(OutlinePoint a, OutlinePoint b, OutlinePoint c) {
  std::int64_t cross = static_cast<std::int64_t>(b.x - a.x) * (c.y - a.y) -
                       static_cast<std::int64_t>(b.y - a.y) * (c.x - a.x);
  return cross == 0;
}

// Drops repeated points and points on a straight run until none is left.
Contour tidy(Contour c) {
  bool changed = true;
  while (changed && c.size() >= 3) {
    changed = false;
    for (size_t i = 0; i < c.size() && c.size() >= 3; ++i) {
      OutlinePoint prev = c[(i + c.size() - 1) % c.size()], next = c[(i + 1) % c.size()];
      if (c[i] == prev || collinear(prev, c[i], next)) {
        c.erase(c.begin() + static_cast<std::ptrdiff_t>(i));
        changed = true;
        --i;
      }
    }
  }
  return c;
}

} // namespace

double signed_area(const Contour &c) {
  double a = 0;
  for (size_t i = 0; i < c.size(); ++i) {
    const OutlinePoint &p = c[i], &q = c[(i + 1) % c.size()];
    a += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
  }
  return a / 2;
}

std::vector<Contour> outline_strokes(const std::vector<Stroke> &strokes, double pen_width) {
  using namespace ClipperLib;
  ClipperOffset offset(2.0, kArcTolerance * kGrid);
  for (const Stroke &s : strokes) {
    Path path;
    for (const Point &p : s.points)
      path.push_back(to_grid(p, kGrid));
    if (path.empty())
      continue;
    offset.AddPath(path, jtRound, s.closed && path.size() > 2 ? etClosedLine : etOpenRound);
  }
  Paths pen;
  offset.Execute(pen, pen_width / 2 * kGrid);

  // Union on the fine grid, round to whole units, then union again on the unit grid: rounding
  // can make an edge touch another, and the second union resolves that into simple contours.
  Paths fine;
  {
    Clipper c;
    c.AddPaths(pen, ptSubject, true);
    c.Execute(ctUnion, fine, pftNonZero, pftNonZero);
  }
  Paths units;
  for (const Path &p : fine) {
    Path q;
    for (const IntPoint &ip : p)
      q.push_back({static_cast<cInt>(std::llround(static_cast<double>(ip.X) / kGrid)),
                   static_cast<cInt>(std::llround(static_cast<double>(ip.Y) / kGrid))});
    units.push_back(std::move(q));
  }
  Paths merged;
  {
    Clipper c;
    c.StrictlySimple(true);
    c.AddPaths(units, ptSubject, true);
    c.Execute(ctUnion, merged, pftNonZero, pftNonZero);
  }

  std::vector<Contour> contours;
  for (const Path &p : merged) {
    Contour c;
    // Clipper gives ink counter-clockwise (y up); TrueType wants it clockwise, so reverse.
    for (auto it = p.rbegin(); it != p.rend(); ++it)
      c.push_back({static_cast<std::int32_t>(it->X), static_cast<std::int32_t>(it->Y)});
    c = tidy(std::move(c));
    if (c.size() < 3 || std::abs(signed_area(c)) < kSliverArea)
      continue;
    contours.push_back(std::move(c));
  }
  return contours;
}

} // namespace tulondo::fontgen
