// Centre-line drawings: what the pen of the font traces, in font units with y up.
#pragma once

#include <vector>

namespace tulondo::fontgen {

struct Point {
  double x = 0;
  double y = 0;
  friend bool operator==(const Point &, const Point &) = default;
};

// One pen stroke in drawing order. A closed stroke (a ring, the frame of `h`) returns to its first
// point and is outlined without caps; a stroke of one point is a round dot of the pen's width.
struct Stroke {
  std::vector<Point> points;
  bool closed = false;
};

// Everything the pen draws for one glyph, placed on the glyph's own origin, and its advance.
struct Drawing {
  std::vector<Stroke> strokes;
  int advance = 0;
};

struct Box {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  double width() const { return x1 - x0; }
  double height() const { return y1 - y0; }
  double mid_x() const { return (x0 + x1) / 2; }
  double mid_y() const { return (y0 + y1) / 2; }
};

// Bounding box of all centre-line points; an empty box at the origin when there are none.
inline Box bounds(const std::vector<Stroke> &strokes) {
  bool any = false;
  Box b;
  for (const Stroke &s : strokes)
    for (const Point &p : s.points) {
      if (!any) {
        b = {p.x, p.y, p.x, p.y};
        any = true;
      }
      b.x0 = p.x < b.x0 ? p.x : b.x0;
      b.y0 = p.y < b.y0 ? p.y : b.y0;
      b.x1 = p.x > b.x1 ? p.x : b.x1;
      b.y1 = p.y > b.y1 ? p.y : b.y1;
    }
  return b;
}

inline void translate(std::vector<Stroke> &strokes, double dx, double dy) {
  for (Stroke &s : strokes)
    for (Point &p : s.points) {
      p.x += dx;
      p.y += dy;
    }
}

} // namespace tulondo::fontgen
