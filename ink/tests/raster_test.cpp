// The coverage rasteriser and the ink mask: placement, pen width, dots, and the sampling that
// the score reads.
#include "generated_font.hpp"
#include "tulondo/ink/raster.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace tulondo::ink {
namespace {

struct Box {
  int left = kMaskSide, top = kMaskSide, right = -1, bottom = -1;
};

Box ink_box(const AlphaMask &mask) {
  Box b;
  for (int y = 0; y < kMaskSide; ++y) {
    for (int x = 0; x < kMaskSide; ++x) {
      if (mask[y * kMaskSide + x] > kInkAlpha) {
        b.left = std::min(b.left, x), b.right = std::max(b.right, x);
        b.top = std::min(b.top, y), b.bottom = std::max(b.bottom, y);
      }
    }
  }
  return b;
}

TEST(InkMask, ScalesTheLongerSideTo86PixelsAroundTheCentre) {
  // 200 × 50 in pad pixels anywhere on the pad: the box becomes 86.4 × 21.6 about (60, 60). A
  // pixel is ink (alpha > 40, coverage above 0.157) when its centre lies within 6.343 px of a
  // centre line of the 12 px pen.
  const std::vector<Stroke> strokes = {make_stroke({{400, 300}, {600, 300}, {600, 350}})};
  const Box b = ink_box(ink_mask(strokes));
  // Centre lines: x 16.8 to 103.2, y 49.2 to 70.8.
  EXPECT_EQ(b.left, 10);
  EXPECT_EQ(b.right, 109);
  EXPECT_EQ(b.top, 43);
  EXPECT_EQ(b.bottom, 76);
}

TEST(InkMask, ATapLeavesARoundDotAtTheCentre) {
  const std::vector<Stroke> tap = {make_stroke({{37, 81}})};
  const AlphaMask mask = ink_mask(tap);
  const Box b = ink_box(mask);
  EXPECT_EQ(b.left, 54);
  EXPECT_EQ(b.right, 65); // the tenth of a pixel to the right does not reach pixel 66
  EXPECT_EQ(b.top, 54);
  EXPECT_EQ(b.bottom, 65);
  EXPECT_EQ(mask[60 * kMaskSide + 60], 255);
  EXPECT_EQ(mask[60 * kMaskSide + 70], 0);
}

TEST(InkMask, StrokesWithoutPointsDrawNothing) {
  const std::vector<Stroke> none = {make_stroke({})};
  EXPECT_EQ(pack(ink_mask(none)).ink, 0);
  EXPECT_EQ(pack(ink_mask({})).ink, 0);
}

TEST(InkMask, PointsThatCannotBePlacedAreLeftOut) {
  // Not finite, or beyond 2^24: each mask is drawn as if those points were never there (and
  // under the sanitizers, no NaN or infinity is ever turned into a pixel index).
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const Stroke sound = make_stroke({{10, 20}, {60, 90}});
  const std::vector<Stroke> expected = {sound};
  const std::vector<std::vector<Stroke>> drawings = {
      {sound, make_stroke({{nan, 1}})},
      {make_stroke({{10, 20}, {inf, 5}, {60, 90}, {5, -inf}})},
      {make_stroke({{1e308, 5}}), sound, make_stroke({{-3e7, 0}, {0, 3e7}})},
  };
  for (const auto &d : drawings) {
    EXPECT_EQ(ink_mask(d), ink_mask(expected));
    EXPECT_EQ(packed_ink_mask(d).bits, packed_ink_mask(expected).bits);
  }
  const std::vector<Stroke> nothing = {make_stroke({{nan, nan}, {1e308, 6}})};
  EXPECT_EQ(ink_mask(nothing), AlphaMask{});
  EXPECT_EQ(packed_ink_mask(nothing).ink, 0);
}

TEST(DrawPolyline, CoversTheRoundPenAndNoMore) {
  AlphaMask mask{};
  const std::vector<Point> path = {{20.5, 30.5}, {80.5, 30.5}};
  draw_polyline(mask, path, 12);
  EXPECT_EQ(mask[30 * kMaskSide + 50], 255);       // on the centre line
  EXPECT_EQ(mask[(30 + 5) * kMaskSide + 50], 255); // inside the pen
  EXPECT_EQ(mask[(30 + 7) * kMaskSide + 50], 0);   // beyond it
  EXPECT_EQ(mask[30 * kMaskSide + 85], 255);       // the round cap
  EXPECT_EQ(mask[(30 + 5) * kMaskSide + 86], 0);   // its corner is cut away
  // An edge pixel half covered gets about half the alpha.
  EXPECT_NEAR(mask[(30 + 6) * kMaskSide + 50], 128, 2);
}

TEST(DrawPolyline, ClipsAtTheMaskEdge) {
  AlphaMask mask{};
  const std::vector<Point> path = {{-50, -50}, {200, 200}};
  draw_polyline(mask, path, 12);
  EXPECT_EQ(mask[0], 255);
  EXPECT_EQ(mask[kMaskPixels - 1], 255);
}

TEST(PackedInkMask, EqualsTheSampledWholeMask) {
  // Drawing only the sampled pixels must give the very bits that packing the full mask gives,
  // or the recogniser would rank differently from the reference it is checked against.
  const std::vector<std::vector<Stroke>> cases = {
      {make_stroke({{400, 300}, {600, 300}, {600, 350}})},
      {make_stroke({{37, 81}})},
      // Two strokes whose faint edges overlap: neither alone passes the threshold there, the
      // two composited do.
      {make_stroke({{0, 0}, {100, 0}}), make_stroke({{0, 13.3}, {100, 13.3}}),
       make_stroke({{0, 100}, {3, 0}})},
      // Odd and fractional positions, a sharp join, a stroke reaching far off one side.
      {make_stroke({{0.3, 7.1}, {51.7, 90.2}, {3.9, 44.4}, {88.8, 11.5}}),
       make_stroke({{20, 20}})},
      {make_stroke({{10, 10}, {11, 11}, {12, 10}, {13, 11}, {60, 61}})},
      {make_stroke({})},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const PackedMask want = pack(ink_mask(cases[i])), got = packed_ink_mask(cases[i]);
    EXPECT_EQ(got.bits, want.bits) << "case " << i;
    EXPECT_EQ(got.ink, want.ink) << "case " << i;
  }
  // A pseudo-random scribble of several strokes, many times over.
  std::uint32_t seed = 12345;
  const auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) / double(1 << 24);
  };
  for (int round = 0; round < 200; ++round) {
    std::vector<Stroke> strokes;
    for (int k = 1 + round % 4; k > 0; --k) {
      std::vector<Point> points;
      for (int n = 1 + static_cast<int>(next() * 12); n > 0; --n)
        points.push_back({next() * 300, next() * 200});
      strokes.push_back(make_stroke(std::move(points)));
    }
    EXPECT_EQ(packed_ink_mask(strokes).bits, pack(ink_mask(strokes)).bits) << "round " << round;
  }
  // Jittery strokes as a tablet samples them: pieces from a fraction of a pixel to several
  // pixels long, zigzagging, so that short and long pieces, their ends' discs and their
  // capsules, meet and turn at every point.
  for (int round = 0; round < 200; ++round) {
    std::vector<Stroke> strokes;
    const double step = 0.3 + (round % 8) * 0.8, jitter = (round % 5) * 0.9;
    for (int k = 1 + round % 3; k > 0; --k) {
      std::vector<Point> points;
      const double x0 = next() * 60, y0 = next() * 60, turn = next() * 6;
      for (int i = 0, n = 10 + static_cast<int>(next() * 60); i < n; ++i) {
        const double t = i * step;
        points.push_back({x0 + 20 * std::sin(turn + t / 15) + jitter * (next() - 0.5),
                          y0 + t + jitter * (next() - 0.5)});
      }
      strokes.push_back(make_stroke(std::move(points)));
    }
    EXPECT_EQ(packed_ink_mask(strokes).bits, pack(ink_mask(strokes)).bits) << "jitter " << round;
  }
}

// A glyph's centre lines (font units, y up) as a hand would draw them on the pad, `height` px
// for the 1640-unit block: a point every 40 units, turned, sheared, stretched unevenly and
// wobbled by `shake` (0 draws them plain), with the ends drawn short or long.
std::vector<Stroke> hand_drawn(const std::vector<std::vector<Point>> &strokes, double height,
                               double shake, std::uint32_t &seed) {
  const auto between = [&seed](double lo, double hi) {
    seed = seed * 1664525u + 1013904223u;
    return lo + (hi - lo) * ((seed >> 8) / double(1 << 24));
  };
  const double s = height / 1640, angle = shake * between(-4, 4) * std::numbers::pi / 180;
  const double shear = shake * between(-0.1, 0.1), sx = 1 + shake * between(-0.08, 0.08),
               sy = 1 + shake * between(-0.08, 0.08), wobble = shake * 0.015 * 1640;
  std::vector<Stroke> drawn;
  for (const std::vector<Point> &line : strokes) {
    std::vector<Point> points{line.front()};
    for (std::size_t i = 1; i < line.size(); ++i) {
      const Point a = line[i - 1], b = line[i];
      const int n = std::max(1, static_cast<int>(std::ceil(std::hypot(b.x - a.x, b.y - a.y) / 40)));
      for (int k = 1; k <= n; ++k)
        points.push_back({a.x + (b.x - a.x) * k / n, a.y + (b.y - a.y) * k / n});
    }
    if (points.size() > 1) {
      for (auto [end, next] : {std::pair{std::size_t{0}, std::size_t{1}},
                               std::pair{points.size() - 1, points.size() - 2}}) {
        const Point e = points[end], q = points[next];
        const double len = std::max(1e-9, std::hypot(e.x - q.x, e.y - q.y)),
                     by = shake * between(-40, 40);
        points[end] = {e.x + (e.x - q.x) / len * by, e.y + (e.y - q.y) / len * by};
      }
    }
    const double fx = between(0.5, 1.5), fy = between(0.5, 1.5), px = between(0, 6.3),
                 py = between(0, 6.3);
    for (std::size_t k = 0; k < points.size(); ++k) {
      const double u = points.size() > 1 ? double(k) / (points.size() - 1) : 0;
      const double wx = points[k].x + wobble * std::sin(px + u * fx * std::numbers::pi);
      const double wy = points[k].y + wobble * std::sin(py + u * fy * std::numbers::pi);
      const double tx = (wx + shear * wy) * sx, ty = wy * sy;
      points[k] = {(tx * std::cos(angle) - ty * std::sin(angle)) * s,
                   -(tx * std::sin(angle) + ty * std::cos(angle)) * s};
    }
    drawn.push_back(make_stroke(std::move(points)));
  }
  return drawn;
}

TEST(PackedInkMask, EqualsTheSampledWholeMaskOnDrawingsOfAnySize) {
  // Many taps in a few places, and one long scribble of short pieces, draw more edges than are
  // held at once: they are decided in parts, to the same bits.
  std::vector<Stroke> taps;
  for (int i = 0; i < 3000; ++i)
    taps.push_back(make_stroke({{double(i % 7) * 10, double(i % 5) * 12}}));
  std::vector<Point> scribble;
  for (int i = 0; i < 20000; ++i)
    scribble.push_back({50 + 40 * std::sin(i * 0.013), 50 + 40 * std::cos(i * 0.0171)});
  const std::vector<Stroke> long_stroke = {make_stroke(scribble)};
  std::vector<Stroke> both = taps;
  both.push_back(long_stroke[0]);
  for (const auto &drawing : {taps, long_stroke, both}) {
    const PackedMask packed = packed_ink_mask(drawing);
    const PackedMask whole = pack(ink_mask(drawing));
    EXPECT_EQ(packed.bits, whole.bits);
    EXPECT_EQ(packed.ink, whole.ink);
  }
}

TEST(PackedInkMask, EqualsTheSampledWholeMaskOnHandDrawnSyllables) {
  // The recogniser's own inputs: the table of stroke sets the page and the command line are
  // checked on, and every candidate's strokes drawn plain and by a shaky hand at sizes from
  // small to large, where long runs of short pieces meet, turn and cross.
  const std::string sets_text = fixtures::read_file(TULONDO_STROKE_SETS_PATH);
  const auto sets = parse_json(sets_text);
  ASSERT_TRUE(std::holds_alternative<Json>(sets));
  for (const Json &set : std::get<Json>(sets).items) {
    const auto strokes = strokes_from_json(*set.find("strokes"), sets_text);
    ASSERT_TRUE(std::holds_alternative<std::vector<Stroke>>(strokes)) << set.find("name")->string;
    const auto &s = std::get<std::vector<Stroke>>(strokes);
    EXPECT_EQ(packed_ink_mask(s).bits, pack(ink_mask(s)).bits) << set.find("name")->string;
  }
  const auto &candidates = fixtures::strokes_file().candidates;
  ASSERT_FALSE(candidates.empty());
  std::uint32_t seed = 7;
  for (const fixtures::GlyphStrokes &c : candidates) {
    for (auto [height, shake] : {std::pair{100.0, 0.0}, {60.0, 1.0}, {110.0, 1.0}, {160.0, 1.0}}) {
      const std::vector<Stroke> s = hand_drawn(c.strokes, height, shake, seed);
      const PackedMask got = packed_ink_mask(s), want = pack(ink_mask(s));
      EXPECT_EQ(got.bits, want.bits) << c.latin << " at " << height << " px, shake " << shake;
      EXPECT_EQ(got.ink, want.ink) << c.latin;
    }
  }
}

TEST(Pack, SamplesEverySecondPixelAboveTheThreshold) {
  AlphaMask mask{};
  mask[0] = 41;                // sample 0: ink
  mask[1] = 255;               // odd pixel: never sampled
  mask[2] = 40;                // sample 1: at the threshold, not ink
  mask[120] = 41;              // sample 60, the start of the second row
  mask[kMaskPixels - 2] = 255; // the last sample
  const PackedMask p = pack(mask);
  EXPECT_EQ(p.ink, 3);
  EXPECT_EQ(p.bits[0], (std::uint64_t{1} << 0) | (std::uint64_t{1} << 60));
  EXPECT_EQ(p.bits[PackedMask::kWords - 1], std::uint64_t{1} << ((kSamples - 1) % 64));
}

} // namespace
} // namespace tulondo::ink
