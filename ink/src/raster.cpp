#include "tulondo/ink/raster.hpp"

#include "font_tables.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#define STBTT_STATIC
// A broken invariant inside the font reader stops at once; the default assert would pull the
// C library's standard streams into the page's module.
#define STBTT_assert(x) ((x) ? (void)0 : __builtin_trap())
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace tulondo::ink {

namespace {

constexpr double kSide = kMaskSide;
constexpr double kCentre = kSide / 2;
constexpr double kStartSize = 0.9 * kSide;   // 108 px
constexpr double kWidestText = 0.78 * kSide; // 93.6 px
constexpr double kInkSpan = 0.72 * kSide;    // 86.4 px
constexpr double kPenWidth = std::max(4.0, 0.1 * kSide);

// Canvas "source-over" of black ink on what is already there.
void composite(std::uint8_t &dst, int src) {
  dst = static_cast<std::uint8_t>(src + (dst * (255 - src) + 127) / 255);
}

int coverage_alpha(double coverage) {
  return static_cast<int>(std::clamp(coverage, 0.0, 1.0) * 255 + 0.5);
}

double distance_squared_to_segment(double px, double py, Point a, Point b) {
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

Span intersect(Span a, Span b) {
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

// The sampled pixels' alpha, one byte a sample, as bits.
PackedMask pack_samples(const std::uint8_t *alpha) {
  static_assert(kSamples % 8 == 0);
  constexpr std::uint64_t kHigh = 0x8080808080808080, kLow = 0x7f7f7f7f7f7f7f7f;
  constexpr std::uint64_t kAbove = 0x0101010101010101 * (0x7f - kInkAlpha);
  PackedMask packed;
  for (int k = 0; k < kSamples; k += 8) {
    // Eight samples at once: a byte's high bit ends up set when the byte exceeds the threshold
    // (either its own high bit, or its low seven bits plus 127 − threshold carry into it).
    std::uint64_t v = 0; // sample k in the lowest byte
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(&v, alpha + k, sizeof v);
    } else {
      for (int b = 0; b < 8; ++b)
        v |= std::uint64_t{alpha[k + b]} << (8 * b);
    }
    if (v == 0)
      continue;
    const std::uint64_t ink = (v | ((v & kLow) + kAbove)) & kHigh;
    // Gather the eight high bits, sample k first, into one byte.
    const std::uint64_t byte = ((ink >> 7) * 0x0102040810204080) >> 56;
    packed.bits[k / 64] |= byte << (k % 64);
  }
  for (std::uint64_t word : packed.bits)
    packed.ink += std::popcount(word);
  return packed;
}

} // namespace

Stroke make_stroke(std::vector<Point> points, double start_t, double end_t) {
  Stroke s{std::move(points), start_t, end_t, 0, 0};
  if (!s.points.empty()) {
    auto [lo, hi] = std::minmax_element(s.points.begin(), s.points.end(),
                                        [](Point a, Point b) { return a.x < b.x; });
    s.min_x = lo->x;
    s.max_x = hi->x;
  }
  return s;
}

PackedMask pack(const AlphaMask &mask) {
  PackedMask packed;
  for (int k = 0; k < kSamples; ++k) {
    if (mask[2 * k] > kInkAlpha)
      packed.bits[k / 64] |= std::uint64_t{1} << (k % 64);
  }
  for (std::uint64_t word : packed.bits)
    packed.ink += std::popcount(word);
  return packed;
}

namespace {

// Draws into the pixels of every `Step`-th column (Step 1: all of them; Step 2: the sampled
// pixels, x even), held row by row in `alpha` with kMaskSide / Step pixels a row. Each pixel
// gets the same arithmetic whatever the step, so the sampled pixels of a whole mask and those
// drawn alone are equal to the bit. `nearest` holds at least as many floats as `alpha` bytes.
template <int Step>
void draw_polyline_every(std::uint8_t *alpha, float *nearest, std::span<const Point> points,
                         double width) {
  static_assert(kMaskSide % Step == 0);
  constexpr int kRow = kMaskSide / Step;
  if (points.empty())
    return;
  const double r = width / 2;
  const double reach = r + 1;
  const auto clamp_box = [](double lo, double hi, int &from, int &to) {
    from = std::max(0, static_cast<int>(std::floor(lo)));
    to = std::min(kMaskSide - 1, static_cast<int>(std::ceil(hi)));
  };
  // The union of every segment's box; only it is cleared and read back.
  double lo_x = points[0].x, hi_x = lo_x, lo_y = points[0].y, hi_y = lo_y;
  for (Point p : points) {
    lo_x = std::min(lo_x, p.x), hi_x = std::max(hi_x, p.x);
    lo_y = std::min(lo_y, p.y), hi_y = std::max(hi_y, p.y);
  }
  int x0, x1, y0, y1;
  clamp_box(lo_x - reach, hi_x + reach, x0, x1);
  clamp_box(lo_y - reach, hi_y + reach, y0, y1);
  if (x0 > x1 || y0 > y1)
    return;
  // The first column of the step at or after x (x ≥ 0), and the last at or before it.
  const auto first_at = [](int x) { return (x + Step - 1) / Step; };
  const auto last_at = [](int x) { return x < 0 ? -1 : x / Step; };
  const int c0 = first_at(x0), c1 = x1 / Step;
  for (int y = y0; y <= y1; ++y)
    std::fill(nearest + y * kRow + c0, nearest + y * kRow + c1 + 1,
              std::numeric_limits<float>::infinity());
  // The nearest centre line decides a pixel's coverage, so that joins and crossings of one
  // path are not darkened twice, as a canvas strokes a path as one shape.
  // A pixel within r − 0.5 of a centre line is covered whole; no nearer line can change it.
  const float covered = static_cast<float>((r - 0.5) * (r - 0.5));
  for (std::size_t i = 0; i < points.size(); ++i) {
    const Point a = points[i], b = points[i + 1 < points.size() ? i + 1 : i];
    int left, right, top, bottom;
    clamp_box(std::min(a.x, b.x) - reach, std::max(a.x, b.x) + reach, left, right);
    clamp_box(std::min(a.y, b.y) - reach, std::max(a.y, b.y) + reach, top, bottom);
    // The pixel in sampled column c (at x = c × Step) of row y comes nearer this centre line.
    const auto nearer = [&](float *row, int c, int y) {
      float &n = row[c];
      if (n < covered)
        return;
      const double d2 = distance_squared_to_segment(c * Step + 0.5, y + 0.5, a, b);
      n = std::min(n, static_cast<float>(d2));
    };
    const double dx = b.x - a.x, dy = b.y - a.y, len = std::sqrt(dx * dx + dy * dy);
    if (len <= r) {
      // A short piece, as most of a hand's are: every pixel it reaches lies in the disc about
      // its middle of radius r + 0.5 + len / 2, whose cut through a row costs one root.
      const double mx = (a.x + b.x) / 2, my = (a.y + b.y) / 2, reach_disc = r + 0.5 + len / 2;
      // From the second piece on, the pixels within r − 0.5 of its start were covered whole by
      // the piece before, which ends there, and are passed over (a hair inside, so that no
      // rounding of the distance can matter).
      const double done = i > 0 ? r - 0.5 - 1e-6 : -1;
      for (int y = top; y <= bottom; ++y) {
        const double ry = y + 0.5 - my;
        if (std::abs(ry) > reach_disc)
          continue;
        const double h = std::sqrt(reach_disc * reach_disc - ry * ry);
        const int from = std::max(left, static_cast<int>(std::floor(mx - h - 0.5)));
        const int to = std::min(right, static_cast<int>(std::ceil(mx + h - 0.5)));
        float *row = nearest + y * kRow;
        int skip_from = to + 1, skip_to = to;
        const double ay = y + 0.5 - a.y;
        if (std::abs(ay) < done) {
          const double ha = std::sqrt(done * done - ay * ay);
          skip_from = static_cast<int>(std::ceil(a.x - ha - 0.5));
          skip_to = static_cast<int>(std::floor(a.x + ha - 0.5));
        }
        const int before = std::min(to, skip_from - 1);
        for (int c = first_at(from), last = last_at(before); c <= last; ++c)
          nearer(row, c, y);
        for (int c = first_at(std::max(from, skip_to + 1)), last = last_at(to); c <= last; ++c)
          nearer(row, c, y);
      }
      continue;
    }
    // Pixels whose centres lie within r + 0.5 of the segment get some ink; those within r − 0.5
    // are covered whole, whatever line is nearest, and need no distance at all.
    const Capsule pen(a, b, r + 0.5), core(a, b, r - 0.5);
    for (int y = top; y <= bottom; ++y) {
      const Span outer = pen.row(y + 0.5);
      if (outer.lo > outer.hi)
        continue;
      const Span inner = core.row(y + 0.5);
      const int from = std::max(left, static_cast<int>(std::floor(outer.lo - 0.5)));
      const int to = std::min(right, static_cast<int>(std::ceil(outer.hi - 0.5)));
      // An empty core is (inf, -inf): converting that to int is undefined, so it is not done.
      const bool has_core = inner.lo <= inner.hi;
      const int whole_from = has_core ? static_cast<int>(std::ceil(inner.lo - 0.5)) : 0;
      const int whole_to = has_core ? static_cast<int>(std::floor(inner.hi - 0.5)) : -1;
      float *row = nearest + y * kRow;
      for (int c = first_at(from), last = last_at(to); c <= last; ++c) {
        const int x = c * Step;
        if (x >= whole_from && x <= whole_to)
          row[c] = 0;
        else
          nearer(row, c, y);
      }
    }
  }
  // Farther than r + 0.5 from every centre line leaves no ink.
  const float untouched = static_cast<float>((r + 0.5) * (r + 0.5));
  for (int y = y0; y <= y1; ++y) {
    for (int c = c0; c <= c1; ++c) {
      const float d2 = nearest[y * kRow + c];
      if (!(d2 < untouched))
        continue;
      // Within r − 0.5 of a centre line the pixel is covered whole, and needs no root.
      const int a =
          d2 < covered ? 255 : coverage_alpha(r + 0.5 - std::sqrt(static_cast<double>(d2)));
      if (a > 0)
        composite(alpha[y * kRow + c], a);
    }
  }
}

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

// ---- the ink's samples straight from the pen's geometry -----------------------------------
//
// The pen's coverage of a pixel falls with the distance d of its centre from the nearest centre
// line of its path: alpha = round(255 × clamp(r + 0.5 − d)), so a sample is ink, whatever else is
// drawn over it, once d ≤ r + 0.5 − 40.5/255 (its alpha is then at least 41, and compositing never
// lowers an alpha). Those samples are set a row span at a time with no distance at all. Only the
// thin edge beyond, out to r + 0.5, needs the exact arithmetic of draw_polyline_every: there the
// alpha is computed as it does, from the nearest centre line's distance, and paths too faint on
// their own are composited in drawing order, so that the bits equal those of the drawn mask.
//
// A hand's path is many short pieces, often jagged, each shorter than the pen is wide. Such a
// piece is taken through the discs about its two ends: the disc of the sure radius about a point
// of the path is surely ink, and every pixel within the edge radius R of a piece of length L lies
// within √(R² + L²/4) of its nearer end (the foot of the perpendicular is at most L/2 from it).
// So each point's disc spans give, per row, the sure samples and, just beyond them, the few edge
// samples to decide against the pieces on either side of that point. A longer piece is taken as
// the capsule about it, by its own spans.

constexpr int kRowSamples = kMaskSide / 2;

// Sets bits from..to (from ≤ to) of the words, bit k being bit k % 64 of word k / 64.
void set_bits(std::uint64_t *words, int from, int to) {
  const int w0 = from >> 6, w1 = to >> 6;
  const std::uint64_t low = ~std::uint64_t{0} << (from & 63);
  const std::uint64_t high = ~std::uint64_t{0} >> (63 - (to & 63));
  if (w0 == w1) {
    words[w0] |= low & high;
    return;
  }
  words[w0] |= low;
  for (int w = w0 + 1; w < w1; ++w)
    words[w] = ~std::uint64_t{0};
  words[w1] |= high;
}

void set_samples(PackedMask &mask, int from, int to) {
  set_bits(mask.bits.data(), from, to);
}

constexpr double kPenRadius = kPenWidth / 2;
// Beyond this distance of every centre line a pixel gets no ink.
constexpr double kEdgeRadius = kPenRadius + 0.5;
// The distances the spans are cut at: a hair inside the threshold for sure ink, a hair outside
// the edge, so that neither the rounding of the spans nor that of the distances (a float, as the
// drawn mask keeps them) can matter; samples between are decided exactly.
constexpr double kHair = 1e-5;
constexpr double kCoreRadius = kEdgeRadius - (kInkAlpha + 0.5) / 255.0 - kHair;
constexpr double kReachRadius = kEdgeRadius + kHair;
// Pieces up to this long are taken through the discs about their ends: longer ones would widen
// the discs' edge, and with it the samples to decide, more than their own capsules cost.
constexpr double kShortPiece = 5;

// ⌈v⌉ and ⌊v⌋ of a sampled column −64 < v < 64, without the library's rounding calls (the
// baseline instruction set has none): truncation of a positive number is its floor. An error in
// the last place only moves a span's end by a hair.
int ceil_column(double v) {
  return 64 - static_cast<int>(64.0 - v);
}
int floor_column(double v) {
  return static_cast<int>(v + 64.0) - 64;
}

// The sampled columns whose pixel centres lie in [lo, hi]; from > to when there are none.
void sampled_columns(double lo, double hi, int &from, int &to) {
  if (!(lo <= hi)) {
    from = 0, to = -1;
    return;
  }
  // A span may reach far beyond the mask; only its part over the row matters.
  from = std::max(0, ceil_column(std::clamp((lo - 0.5) / 2, -2.0, kRowSamples + 2.0)));
  to = std::min(kRowSamples - 1, floor_column(std::clamp((hi - 0.5) / 2, -2.0, kRowSamples + 2.0)));
}

// The rows whose pixel centres lie in [lo, hi]; from > to when there are none.
void rows_within(double lo, double hi, int &from, int &to) {
  if (!(lo <= hi)) {
    from = 0, to = -1;
    return;
  }
  from = static_cast<int>(std::clamp(std::ceil(lo - 0.5), 0.0, kSide));
  to = static_cast<int>(std::clamp(std::floor(hi - 0.5), -1.0, kSide - 1));
}

class InkSamples {
public:
  InkSamples() {
    alpha_.fill(0), touched_flag_.fill(0);
    points_.reserve(512), edges_.reserve(1024), touched_.reserve(512);
  }

  // Sets the samples surely inked by the path, and notes the rows of its edges for later.
  void fill_cores(std::span<const Point> path) {
    // The edges noted are decided whenever there are many, so that a drawing of any size holds
    // a bounded number; between paths the points of those decided are let go as well. Deciding
    // an edge sample that a later path's core would have covered costs a distance but changes
    // no bit: that core sets it whatever alpha the edge gave it.
    if (edges_.size() >= kMostEdges || points_.size() >= kMostEdges) {
      decide_edges();
      settle_path();
      points_.clear(), path_ends_.clear();
      path_count_ = 0, deciding_ = 0;
    }
    const std::size_t first_point = points_.size();
    const std::size_t n = path.size();
    if (n == 0)
      return;
    points_.insert(points_.end(), path.begin(), path.end());
    path_ends_.push_back(points_.size());
    // Piece k runs from point k to point k + 1; the last point is a piece of its own, as
    // draw_polyline_every measures it.
    const auto length = [&](std::size_t k) {
      const double dx = path[k + 1].x - path[k].x, dy = path[k + 1].y - path[k].y;
      return std::sqrt(dx * dx + dy * dy);
    };
    double before = -1; // the length of the piece ending at point k, −1 when none
    for (std::size_t k = 0; k < n; ++k) {
      const double after = k + 1 < n ? length(k) : -1;
      if (after > kShortPiece) {
        const std::size_t last = k + 2 == n ? k + 1 : k;
        capsule_rows(path[k], path[k + 1], {first_point + k, first_point + last, path_count_});
      }
      // The longest short piece at point k, if any; a lone point is one.
      double widest = n == 1 ? 0 : -1;
      if (before >= 0 && before <= kShortPiece)
        widest = before;
      if (after >= 0 && after <= kShortPiece)
        widest = std::max(widest, after);
      if (widest >= 0)
        disc_rows(path[k], widest, {first_point + (k ? k - 1 : 0), first_point + k, path_count_});
      before = after;
      // Within a long path too; its samples are settled once all of its edges are decided.
      if (edges_.size() >= kMostEdges)
        decide_edges();
    }
    ++path_count_;
  }

  // Gives each noted edge sample not yet ink its path's alpha, from its nearest centre line, as
  // draw_polyline_every does: ink when above the threshold alone, else composited with the other
  // paths' faint edges, in drawing order.
  PackedMask finish() {
    decide_edges();
    settle_path();
    const PackedMask faint = pack_samples(alpha_.data());
    for (int w = 0; w < PackedMask::kWords; ++w)
      mask_.bits[w] |= faint.bits[w];
    mask_.ink = 0;
    for (std::uint64_t word : mask_.bits)
      mask_.ink += std::popcount(word);
    return mask_;
  }

private:
  struct Run;

  // Row y's samples from..to lie within the reach of the run's pieces; those of core_from..
  // core_to (none when core_from > core_to) surely ink. The sure ones are set, the others
  // noted as edges to decide.
  void take_row(const Run &run, int y, int from, int to, int core_from, int core_to) {
    if (from > to)
      return;
    core_from = std::max(core_from, from), core_to = std::min(core_to, to);
    if (core_from > core_to) {
      edges_.push_back({run, y, from, to});
      return;
    }
    set_samples(y * kRowSamples + core_from, y * kRowSamples + core_to);
    if (from < core_from)
      edges_.push_back({run, y, from, core_from - 1});
    if (core_to < to)
      edges_.push_back({run, y, core_to + 1, to});
  }

  // The disc of the sure radius about c, and its edge out to where the pieces of `run` (each
  // from or to c, at most `widest` long) may reach.
  void disc_rows(Point c, double widest, const Run &run) {
    const double reach2 = kReachRadius * kReachRadius + widest * widest / 4;
    const double reach = std::sqrt(reach2), core2 = kCoreRadius * kCoreRadius;
    int top, bottom;
    rows_within(c.y - reach, c.y + reach, top, bottom);
    // In sampled columns: sample j's pixel centre is at x = 2j + 0.5. The strokes' box is drawn
    // over the middle 0.72 of the mask, so every disc lies well within the columns' reach.
    const double cx = (c.x - 0.5) / 2;
    for (int y = top; y <= bottom; ++y) {
      const double dy = y + 0.5 - c.y, dy2 = dy * dy;
      if (!(dy2 <= reach2))
        continue;
      const double h = std::sqrt(reach2 - dy2) / 2;
      const int from = std::max(0, ceil_column(cx - h)), to = std::min(kRowSamples - 1, floor_column(cx + h));
      int core_from = 0, core_to = -1;
      if (dy2 <= core2) {
        const double hc = std::sqrt(core2 - dy2) / 2;
        core_from = ceil_column(cx - hc), core_to = floor_column(cx + hc);
      }
      take_row(run, y, from, to, core_from, core_to);
    }
  }

  // The capsules about a long piece a–b: sure within the core radius, reaching to the edge.
  void capsule_rows(Point a, Point b, const Run &run) {
    const Capsule core(a, b, kCoreRadius), edge(a, b, kReachRadius);
    int top, bottom;
    rows_within(std::min(a.y, b.y) - kReachRadius, std::max(a.y, b.y) + kReachRadius, top,
                bottom);
    for (int y = top; y <= bottom; ++y) {
      int from, to, core_from, core_to;
      const Span outer = edge.row(y + 0.5);
      sampled_columns(outer.lo, outer.hi, from, to);
      const Span inner = core.row(y + 0.5);
      sampled_columns(inner.lo, inner.hi, core_from, core_to);
      take_row(run, y, from, to, core_from, core_to);
    }
  }

  // Edge rows (and points of decided paths) held at most before they are decided: 160 kB.
  static constexpr std::size_t kMostEdges = 4096;

  // The noted edges' samples brought nearer their paths' centre lines; every path but the last
  // one noted is settled.
  void decide_edges() {
    for (const EdgeRow &e : edges_) {
      if (e.run.path != deciding_)
        settle_path(), deciding_ = e.run.path;
      const int at = e.y * kRowSamples + e.from, n = e.to - e.from + 1;
      for (std::uint64_t open = ~samples(at, n) & ((std::uint64_t{1} << n) - 1); open != 0;
           open &= open - 1) {
        const int k = at + std::countr_zero(open);
        const double px = (k - e.y * kRowSamples) * 2 + 0.5, py = e.y + 0.5;
        float d2 = std::numeric_limits<float>::infinity();
        for (std::size_t i = e.run.first; i <= e.run.last; ++i) {
          const Point a = points_[i], b = points_[i + 1 < end_of(e.run) ? i + 1 : i];
          d2 = std::min(d2, static_cast<float>(distance_squared_to_segment(px, py, a, b)));
        }
        if (!touched_flag_[k]) {
          touched_flag_[k] = 1;
          touched_.push_back(static_cast<std::uint16_t>(k));
          nearest_[k] = d2;
        } else {
          nearest_[k] = std::min(nearest_[k], d2);
        }
      }
    }
    edges_.clear();
  }

  struct Run {
    std::size_t first, last; // pieces, by their first point in points_
    std::size_t path;
  };
  struct EdgeRow {
    Run run;
    int y, from, to; // sampled columns
  };

  std::size_t end_of(const Run &run) const { return path_ends_[run.path]; }

  void settle_path() {
    const float covered = static_cast<float>((kPenRadius - 0.5) * (kPenRadius - 0.5));
    const float untouched = static_cast<float>(kEdgeRadius * kEdgeRadius);
    for (std::uint16_t k : touched_) {
      touched_flag_[k] = 0;
      const float d2 = nearest_[k];
      if (!(d2 < untouched))
        continue;
      const int a = d2 < covered ? 255
                                 : coverage_alpha(kEdgeRadius - std::sqrt(static_cast<double>(d2)));
      if (a > kInkAlpha)
        set_samples(k, k);
      else if (a > 0)
        composite(alpha_[k], a);
    }
    touched_.clear();
  }

  void set_samples(int from, int to) { ink::set_samples(mask_, from, to); }
  // The n ≤ 60 samples from `at` on, sample `at` in the lowest bit.
  std::uint64_t samples(int at, int n) const {
    const int w = at >> 6, shift = at & 63;
    std::uint64_t v = mask_.bits[w] >> shift;
    if (shift + n > 64)
      v |= mask_.bits[w + 1] << (64 - shift);
    return v;
  }

  PackedMask mask_;
  std::vector<Point> points_; // every path's, one after another
  std::vector<std::size_t> path_ends_;
  std::size_t path_count_ = 0;
  std::size_t deciding_ = 0; // the path whose edge samples are being decided
  std::vector<EdgeRow> edges_;
  // The composited alpha of edges too faint to be ink on their own, per sample.
  std::array<std::uint8_t, kSamples> alpha_;
  // The squared distance to the nearest centre line of the path being decided, for the
  // samples in touched_.
  std::array<float, kSamples> nearest_;
  std::array<std::uint8_t, kSamples> touched_flag_;
  std::vector<std::uint16_t> touched_;
};

} // namespace

void draw_polyline(AlphaMask &mask, std::span<const Point> points, double width) {
  std::vector<float> nearest(kMaskPixels);
  draw_polyline_every<1>(mask.data(), nearest.data(), points, width);
}

AlphaMask ink_mask(std::span<const Stroke> strokes) {
  AlphaMask mask{};
  std::vector<float> nearest(kMaskPixels);
  for_each_ink_path(strokes, [&](std::span<const Point> path) {
    draw_polyline_every<1>(mask.data(), nearest.data(), path, kPenWidth);
  });
  return mask;
}

PackedMask packed_ink_mask(std::span<const Stroke> strokes) {
  InkSamples samples;
  // Every path's sure ink first, so that the edges of all of them skip it.
  for_each_ink_path(strokes, [&](std::span<const Point> path) { samples.fill_cores(path); });
  return samples.finish();
}

// ---- font --------------------------------------------------------------------------------

struct Font::Face {
  std::vector<std::uint8_t> bytes; // stbtt_fontinfo points into these
  stbtt_fontinfo info{};
  double em_middle = 0; // font units above the baseline
  double units_per_em = 0;
  font::CharacterMap cmap; // over `bytes`
};

Font::Font(std::unique_ptr<Face> face) : face_(std::move(face)) {}
Font::Font(Font &&) noexcept = default;
Font &Font::operator=(Font &&) noexcept = default;
Font::~Font() = default;

std::variant<Font, FontError> Font::load(std::span<const std::uint8_t> bytes) {
  // Every table and glyph stb_truetype will read is checked first; it reads the character map
  // never, the glyph ids it is given come from ours.
  // The copy that stays is the one checked, as the character map points into it.
  auto face = std::make_unique<Face>();
  face->bytes.assign(bytes.begin(), bytes.end());
  auto checked = font::check_font(face->bytes);
  if (auto *error = std::get_if<FontError>(&checked))
    return *error;
  const font::CheckedFont &tables = std::get<font::CheckedFont>(checked);
  if (!stbtt_InitFont(&face->info, face->bytes.data(), 0))
    return FontError{"the font's tables cannot be read"};
  face->cmap = tables.cmap;
  face->units_per_em = tables.head.units_per_em;
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&face->info, &ascent, &descent, &gap);
  face->em_middle = (ascent + descent) / 2.0;
  return Font(std::move(face));
}

bool Font::has_glyph(char32_t cp) const {
  return face_->cmap.glyph_of(cp) != 0;
}

namespace {

// ---- a glyph's coverage at the sampled pixels only -----------------------------------------
//
// The model needs each glyph's coverage at every second pixel, and mostly only whether it is
// above the threshold. stb_truetype writes a whole bitmap, pixel by pixel, from a running sum of
// each row's area and fill accumulators, though nearly all of a row is far from any outline and
// its accumulators are zero there. Here the edges are flattened, sorted and filled as
// stb_truetype does it, with the same float operations in the same order, and each row notes
// the columns its edges wrote to; only those are summed, and the columns between carry the
// running sum unchanged (adding zero changes no sum). Every pixel's coverage is thus the
// bitmap's, byte for byte, at a fraction of the work.

// What stb_truetype stores for a pixel of the given accumulated area.
unsigned char coverage_byte(float k) {
  k = static_cast<float>(STBTT_fabs(k)) * 255 + 0.5f;
  const int m = static_cast<int>(k);
  return static_cast<unsigned char>(m > 255 ? 255 : m);
}

// One row's accumulators, w + 1 columns, and which of them an edge wrote to.
struct RowAccumulators {
  float *area;            // w columns
  float *fill;            // w + 1 columns
  std::uint64_t *written; // a bit a column
  int w;

  void mark(int lo, int hi) { set_bits(written, lo, hi); } // 0 ≤ lo ≤ hi ≤ w
};

// stbtt__handle_clipped_edge, for an edge already clipped to the column x..x + 1.
void clipped_edge(float *scanline, int x, const stbtt__active_edge *e, float x0, float y0, float x1,
                  float y1) {
  if (y0 == y1)
    return;
  if (y0 > e->ey)
    return;
  if (y1 < e->sy)
    return;
  if (y0 < e->sy) {
    x0 += (x1 - x0) * (e->sy - y0) / (y1 - y0);
    y0 = e->sy;
  }
  if (y1 > e->ey) {
    x1 += (x1 - x0) * (e->ey - y1) / (y1 - y0);
    y1 = e->ey;
  }
  if (x0 <= x && x1 <= x)
    scanline[x] += e->direction * (y1 - y0);
  else if (x0 >= x + 1 && x1 >= x + 1)
    ;
  else
    scanline[x] += e->direction * (y1 - y0) * (1 - ((x0 - x) + (x1 - x)) / 2);
}

// stbtt__fill_active_edges_new: every active edge's area in the row from y_top to y_top + 1,
// noting the columns written.
void fill_row(RowAccumulators &row, const stbtt__active_edge *e, float y_top) {
  float *scanline = row.area, *scanline_fill = row.fill + 1;
  const int len = row.w;
  const float y_bottom = y_top + 1;
  for (; e; e = e->next) {
    if (e->fdx == 0) {
      // Upright: clipped_edge on the pixel it stands in and the fill right of it, which
      // clipping to the edge's ends leaves where it is.
      const float x0 = e->fx;
      float y0 = y_top, y1 = y_bottom;
      if (!(x0 < len) || y0 == y1 || y0 > e->ey || y1 < e->sy)
        continue;
      if (y0 < e->sy)
        y0 = e->sy;
      if (y1 > e->ey)
        y1 = e->ey;
      const float height = e->direction * (y1 - y0);
      if (x0 >= 0) {
        const int x = (int)x0;
        if (x0 <= x)
          scanline[x] += height;
        else
          scanline[x] += height * (1 - ((x0 - x) + (x0 - x)) / 2);
        scanline_fill[x] += height;
        row.mark(x, x + 1);
      } else {
        scanline_fill[-1] += height;
        row.mark(0, 0);
      }
      continue;
    }
    float x0 = e->fx, dx = e->fdx, xb = x0 + dx, x_top, x_bottom, sy0, sy1, dy = e->fdy;
    // The ends of the edge within the row.
    if (e->sy > y_top) {
      x_top = x0 + dx * (e->sy - y_top);
      sy0 = e->sy;
    } else {
      x_top = x0;
      sy0 = y_top;
    }
    if (e->ey < y_bottom) {
      x_bottom = x0 + dx * (e->ey - y_top);
      sy1 = e->ey;
    } else {
      x_bottom = xb;
      sy1 = y_bottom;
    }
    if (x_top >= 0 && x_bottom >= 0 && x_top < len && x_bottom < len) {
      if ((int)x_top == (int)x_bottom) {
        // Within one pixel: a trapezoid there, and everything right of it filled.
        const int x = (int)x_top;
        const float height = (sy1 - sy0) * e->direction;
        scanline[x] += stbtt__position_trapezoid_area(height, x_top, x + 1.0f, x_bottom, x + 1.0f);
        scanline_fill[x] += height;
        row.mark(x, x + 1);
      } else {
        // Across pixels x1..x2, taken left to right.
        if (x_top > x_bottom) {
          sy0 = y_bottom - (sy0 - y_top);
          sy1 = y_bottom - (sy1 - y_top);
          float t = sy0;
          sy0 = sy1, sy1 = t;
          t = x_bottom, x_bottom = x_top, x_top = t;
          dx = -dx;
          dy = -dy;
          t = x0, x0 = xb, xb = t;
        }
        const int x1 = (int)x_top, x2 = (int)x_bottom;
        float y_crossing = y_top + dy * (x1 + 1 - x0);
        float y_final = y_top + dy * (x2 - x0);
        if (y_crossing > y_bottom)
          y_crossing = y_bottom;
        const float sign = e->direction;
        float area = sign * (y_crossing - sy0);
        scanline[x1] += stbtt__sized_triangle_area(area, x1 + 1 - x_top);
        if (y_final > y_bottom) {
          y_final = y_bottom;
          dy = (y_final - y_crossing) / (x2 - (x1 + 1));
        }
        const float step = sign * dy * 1;
        for (int x = x1 + 1; x < x2; ++x) {
          scanline[x] += area + step / 2;
          area += step;
        }
        scanline[x2] += area + sign * stbtt__position_trapezoid_area(
                                          sy1 - y_final, (float)x2, x2 + 1.0f, x_bottom, x2 + 1.0f);
        scanline_fill[x2] += sign * (sy1 - sy0);
        row.mark(x1, x2 + 1);
      }
      continue;
    }
    // Reaching outside the row: every pixel of it, edge piece by edge piece.
    for (int x = 0; x < len; ++x) {
      const float y0 = y_top, x1 = (float)(x), x2 = (float)(x + 1), x3 = xb, y3 = y_bottom;
      const float y1 = (x - x0) / dx + y_top, y2 = (x + 1 - x0) / dx + y_top;
      if (x0 < x1 && x3 > x2) {
        clipped_edge(scanline, x, e, x0, y0, x1, y1);
        clipped_edge(scanline, x, e, x1, y1, x2, y2);
        clipped_edge(scanline, x, e, x2, y2, x3, y3);
      } else if (x3 < x1 && x0 > x2) {
        clipped_edge(scanline, x, e, x0, y0, x2, y2);
        clipped_edge(scanline, x, e, x2, y2, x1, y1);
        clipped_edge(scanline, x, e, x1, y1, x3, y3);
      } else if ((x0 < x1 && x3 > x1) || (x3 < x1 && x0 > x1)) { // across x
        clipped_edge(scanline, x, e, x0, y0, x1, y1);
        clipped_edge(scanline, x, e, x1, y1, x3, y3);
      } else if ((x0 < x2 && x3 > x2) || (x3 < x2 && x0 > x2)) { // across x + 1
        clipped_edge(scanline, x, e, x0, y0, x2, y2);
        clipped_edge(scanline, x, e, x2, y2, x3, y3);
      } else {
        clipped_edge(scanline, x, e, x0, y0, x3, y3);
      }
    }
    if (len > 0)
      row.mark(0, len - 1);
  }
}

// Buffers kept from one glyph to the next.
struct GlyphScratch {
  std::vector<stbtt__edge> edges;
  std::vector<float> rows;            // a row's area accumulators, then its fill accumulators
  std::vector<std::uint64_t> written; // which columns of the row were written
};

// Rasterises glyph `glyph` as stbtt_MakeGlyphBitmapSubpixel does into a w × h box whose top
// left is at (ix0, iy0), and hands its coverage to run(y, from, to, alpha): row y of the box,
// columns from..to all of that alpha, left to right, every column of every row exactly once.
// Thresholded, the alpha is 255 where the coverage is ink and 0 elsewhere.
template <bool Thresholded, typename Run>
void glyph_coverage_runs(const stbtt_fontinfo *info, int glyph, float scale, float shift_x,
                         float shift_y, int ix0, int iy0, int w, int h, GlyphScratch &scratch,
                         Run &&run) {
  // Thresholded, only whether a pixel is ink matters (255) or not (0), and runs are longer.
  const auto level = [](float k) -> unsigned char {
    const unsigned char alpha = coverage_byte(k);
    return Thresholded ? (alpha > kInkAlpha ? 255 : 0) : alpha;
  };
  stbtt_vertex *vertices = nullptr;
  const int num_verts = stbtt_GetGlyphShape(info, glyph, &vertices);
  int contours = 0;
  int *lengths = nullptr;
  // stbtt_Rasterize: flattened to 0.35 px, y flipped.
  stbtt__point *points =
      stbtt_FlattenCurves(vertices, num_verts, 0.35f / scale, &lengths, &contours, info->userdata);
  STBTT_free(vertices, info->userdata);
  if (!points) {
    for (int y = 0; y < h; ++y)
      run(y, 0, w - 1, level(0));
    return;
  }
  // stbtt__rasterize: every non-horizontal edge, top end first.
  std::vector<stbtt__edge> &e = scratch.edges;
  e.clear();
  for (int i = 0, m = 0; i < contours; m += lengths[i], ++i) {
    const stbtt__point *p = points + m;
    for (int k = 0, j = lengths[i] - 1; k < lengths[i]; j = k++) {
      if (p[j].y == p[k].y)
        continue;
      int a = k, b = j, invert = 0;
      if (p[j].y > p[k].y)
        invert = 1, a = j, b = k;
      e.push_back({p[a].x * scale + shift_x, p[a].y * -scale + shift_y, p[b].x * scale + shift_x,
                   p[b].y * -scale + shift_y, invert});
    }
  }
  STBTT_free(lengths, info->userdata);
  STBTT_free(points, info->userdata);
  const int n = static_cast<int>(e.size());
  stbtt__sort_edges(e.data(), n);
  e.push_back({});
  // stbtt__rasterize_sorted_edges, with each row read back only where its edges wrote.
  scratch.rows.assign(2 * static_cast<std::size_t>(w) + 1, 0.0f);
  const int words = (w + 1 + 63) / 64;
  scratch.written.assign(words, 0);
  RowAccumulators row{scratch.rows.data(), scratch.rows.data() + w, scratch.written.data(), w};
  stbtt__hheap hh = {nullptr, nullptr, 0};
  stbtt__active_edge *active = nullptr;
  stbtt__edge *next = e.data();
  next[n].y0 = static_cast<float>(iy0 + h) + 1;
  for (int j = 0, y = iy0; j < h; ++j, ++y) {
    const float scan_y_top = y + 0.0f, scan_y_bottom = y + 1.0f;
    for (stbtt__active_edge **step = &active; *step;) {
      stbtt__active_edge *z = *step;
      if (z->ey <= scan_y_top) {
        *step = z->next;
        z->direction = 0;
        stbtt__hheap_free(&hh, z);
      } else {
        step = &z->next;
      }
    }
    for (; next->y0 <= scan_y_bottom; ++next) {
      if (next->y0 == next->y1)
        continue;
      stbtt__active_edge *z = stbtt__new_active(&hh, next, ix0, scan_y_top, info->userdata);
      if (z == nullptr)
        continue;
      if (j == 0 && iy0 != 0 && z->ey < scan_y_top)
        z->ey = scan_y_top;
      z->next = active;
      active = z;
    }
    fill_row(row, active, scan_y_top);
    // The written columns summed left to right, each unwritten one after them taking the sum
    // as it stands; equal neighbours go out as one run, `alpha` from column `from` on.
    float sum = 0;
    int from = 0;
    unsigned char alpha = level(0);
    const auto put = [&](int column, unsigned char a) { // from `column` on, a
      if (a != alpha) {
        if (from < column)
          run(j, from, column - 1, alpha);
        from = column, alpha = a;
      }
    };
    for (int word = 0; word < words; ++word) {
      for (std::uint64_t bits = row.written[word]; bits != 0; bits &= bits - 1) {
        const int c = word * 64 + std::countr_zero(bits);
        if (c == w) {
          row.fill[c] = 0;
          break;
        }
        sum += row.fill[c];
        put(c, level(row.area[c] + sum));
        if (!(bits & (bits - 1) & (std::uint64_t{2} << (c & 63))))
          put(c + 1, level(0.0f + sum)); // unless it is written too

        row.area[c] = 0, row.fill[c] = 0;
      }
      row.written[word] = 0;
    }
    if (from < w)
      run(j, from, w - 1, alpha);
    for (stbtt__active_edge *z = active; z; z = z->next)
      z->fx += z->fdx;
  }
  stbtt__hheap_cleanup(&hh, info->userdata);
}

// Where each glyph of the text goes when drawn as placed, left to right.
struct PlacedGlyph {
  int glyph;
  float scale, shift_x, shift_y; // the rasteriser's scale and subpixel shift
  int ix0, iy0, w, h;            // its coverage box, relative to (origin_x, base_y)
  int left, top;                 // the box's top-left pixel on the raster
  bool alone;                    // the text has no other glyph
};

// Lays the text out at the recogniser's size and calls place(glyph) for every glyph with ink.
constexpr TextPlacement kMaskPlacement{kStartSize, kWidestText, kCentre, kCentre};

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

PackedMask Font::packed_glyph_mask(std::u16string_view text) const {
  // A glyph alone, over nothing, keeps its own coverage: its samples go straight into bits.
  // Several are composited first, as the whole mask would be.
  thread_local GlyphScratch scratch;
  PackedMask alone;
  bool composited = false;
  std::array<std::uint8_t, kSamples> samples;
  place_text(&face_->info, face_->cmap, face_->units_per_em, face_->em_middle, text, kMaskPlacement,
             [&](const PlacedGlyph &g) {
               // The sampled columns (x even) of a run of row y inside the mask, as samples
               // first..last of the mask's row; false when there are none.
               const auto sampled = [&g](int y, int from, int to, int &first, int &last) {
                 const int row = g.top + y;
                 if (row < 0 || row >= kMaskSide)
                   return false;
                 first = row * kRowSamples + (std::max(0, g.left + from) + 1) / 2;
                 last = row * kRowSamples + std::min(kMaskSide - 1, g.left + to) / 2;
                 return first <= last;
               };
               if (g.alone) {
                 glyph_coverage_runs<true>(&face_->info, g.glyph, g.scale, g.shift_x, g.shift_y,
                                           g.ix0, g.iy0, g.w, g.h, scratch,
                                           [&](int y, int from, int to, unsigned char a) {
                                             int first, last;
                                             if (a != 0 && sampled(y, from, to, first, last))
                                               set_samples(alone, first, last);
                                           });
                 return;
               }
               if (!composited)
                 samples.fill(0), composited = true;
               glyph_coverage_runs<false>(&face_->info, g.glyph, g.scale, g.shift_x, g.shift_y,
                                          g.ix0, g.iy0, g.w, g.h, scratch,
                                          [&](int y, int from, int to, unsigned char a) {
                                            int first, last;
                                            if (a == 0 || !sampled(y, from, to, first, last))
                                              return;
                                            for (int k = first; k <= last; ++k) {
                                              if (samples[k] == 0)
                                                samples[k] = a;
                                              else
                                                composite(samples[k], a);
                                            }
                                          });
             });
  if (composited)
    return pack_samples(samples.data());
  for (std::uint64_t word : alone.bits)
    alone.ink += std::popcount(word);
  return alone;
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
