// The pen's strokes drawn as a canvas draws them, pixel by pixel, and masks packed into bits.
#include "pen_capsule.hpp"

#include <bit>
#include <cstring>

namespace tulondo::ink {

PackedMask raster::pack_samples(const std::uint8_t *alpha) {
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

using namespace raster;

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

} // namespace tulondo::ink
