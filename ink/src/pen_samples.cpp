// The pen's ink at the sampled pixels only, straight from its geometry: the packed mask of a
// drawing, equal to the bit to packing the drawn one.
#include "pen_capsule.hpp"

#include <array>
#include <bit>

namespace tulondo::ink {

namespace {

using namespace raster;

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

  void set_samples(int from, int to) { raster::set_samples(mask_, from, to); }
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

PackedMask packed_ink_mask(std::span<const Stroke> strokes) {
  InkSamples samples;
  // Every path's sure ink first, so that the edges of all of them skip it.
  for_each_ink_path(strokes, [&](std::span<const Point> path) { samples.fill_cores(path); });
  return samples.finish();
}

} // namespace tulondo::ink
