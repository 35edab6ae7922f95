// Trace scoring: the arithmetic of the score on made-up rasters, the stroke raster's pen, and
// the shipped font's practice glyphs traced along their own centre lines.
#include "generated_font.hpp"
#include "tulondo/ink/trace.hpp"
#include "tulondo/syllables.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tulondo::ink {
namespace {

using namespace fixtures;

// A raster whose first `count` samples from sample `from` on are set (sample k is pixel 2k).
TraceRaster samples_set(int from, int count) {
  TraceRaster r(kTracePixels);
  for (int k = from; k < from + count; ++k)
    r[2 * k] = 255;
  return r;
}

int set_samples(const TraceRaster &r) {
  int n = 0;
  for (std::size_t i = 0; i < r.size(); i += 2)
    n += r[i] > kInkAlpha;
  return n;
}

struct ScoreCase {
  int glyph, strokes, both; // samples set in the glyph, in the strokes, in both
  TraceScore want;
};

TEST(TraceScore, RoundsHalvesUpAndPassesAt65WithHalfInside) {
  // The glyph's samples are 0 … glyph − 1, the strokes' start where they overlap `both` of them.
  const ScoreCase cases[] = {
      // 1/8 is 12.5 %: up to 13, as halves go; the strokes lie wholly on the glyph.
      {8, 1, 1, {13, 100, 48, false}},
      // 64.5 % covered rounds to 65; 0.6 × 65 + 0.4 × 65 is exactly the threshold.
      {200, 200, 129, {65, 65, 65, true}},
      // 64 % and 66 %: 64.8 rounds to 65, which passes.
      {200, 193, 128, {64, 66, 65, true}},
      // 64 % and 64 % stays under.
      {100, 100, 64, {64, 64, 64, false}},
      // A wide scrawl: what it covers does not make up for how much of it is off the glyph.
      {100, 400, 64, {64, 16, 45, false}},
      // All of the glyph covered scores well, but with under half of the ink on the glyph's
      // lines it does not pass; with half, it does.
      {100, 205, 100, {100, 49, 80, false}},
      {100, 200, 100, {100, 50, 80, true}},
      // Nothing of the strokes on the glyph is still a result, of nought.
      {50, 50, 0, {0, 0, 0, false}},
  };
  for (const ScoreCase &c : cases) {
    const auto got = score_rasters(samples_set(0, c.glyph),
                                   samples_set(c.glyph - c.both, c.strokes));
    ASSERT_TRUE(got.has_value()) << c.glyph << " " << c.strokes << " " << c.both;
    EXPECT_EQ(got->cov, c.want.cov) << c.glyph << " " << c.strokes << " " << c.both;
    EXPECT_EQ(got->prec, c.want.prec) << c.glyph << " " << c.strokes << " " << c.both;
    EXPECT_EQ(got->score, c.want.score) << c.glyph << " " << c.strokes << " " << c.both;
    EXPECT_EQ(got->pass, c.want.pass) << c.glyph << " " << c.strokes << " " << c.both;
  }
}

TEST(TraceScore, GivesNoneWhenEitherRasterHasNoSampleSet) {
  const TraceRaster empty(kTracePixels), full = samples_set(0, kTracePixels / 2);
  // Ink only on the odd pixels, and ink of alpha 40, is never sampled as set.
  TraceRaster odd(kTracePixels), faint(kTracePixels, 40);
  for (std::size_t i = 1; i < odd.size(); i += 2)
    odd[i] = 255;
  EXPECT_FALSE(score_rasters(empty, full));
  EXPECT_FALSE(score_rasters(full, empty));
  EXPECT_FALSE(score_rasters(full, odd));
  EXPECT_FALSE(score_rasters(faint, full));
  faint[0] = 41;
  EXPECT_EQ(score_rasters(faint, full)->cov, 100);
}

TEST(StrokeRaster, DrawsA17UnitPenWithRoundEndsAndDots) {
  EXPECT_EQ(set_samples(stroke_raster({})), 0);
  // A tap is a dot 17 across. A pixel is set (alpha above 40, coverage above 0.159) when its
  // centre lies within 8.5 + 0.5 − 0.159 of the pen's centre.
  const auto dot = stroke_raster(std::vector<TraceStroke>{{{100.5, 100.5}}});
  int disc = 0;
  for (int y = 80; y < 120; ++y)
    for (int x = 80; x < 120; x += 2)
      disc += std::hypot(x + 0.5 - 100.5, y + 0.5 - 100.5) < 8.84 ? 1 : 0;
  EXPECT_NEAR(set_samples(dot), disc, 2);
  // A horizontal line is the pen's width tall and its length plus the round ends long.
  const auto line = stroke_raster(std::vector<TraceStroke>{{{20, 160.5}, {300, 160.5}}});
  int top = kTraceSide, bottom = -1, left = kTraceSide, right = -1;
  for (int y = 0; y < kTraceSide; ++y)
    for (int x = 0; x < kTraceSide; ++x)
      if (line[y * kTraceSide + x] > kInkAlpha)
        top = std::min(top, y), bottom = std::max(bottom, y), left = std::min(left, x),
        right = std::max(right, x);
  EXPECT_EQ(bottom - top + 1, 17);
  EXPECT_EQ(left, 11);
  EXPECT_EQ(right, 308);
}

TEST(StrokeRaster, DrawsAcrossTheWholeSurfaceAsOnePiece) {
  // The same dot where four of the rasteriser's 120-pixel tiles meet and well inside one of
  // them leaves the same pixels, shifted.
  const auto corner = stroke_raster(std::vector<TraceStroke>{{{240, 120.25}}});
  const auto inside = stroke_raster(std::vector<TraceStroke>{{{60, 60.25}}});
  for (int y = 40; y < 80; ++y)
    for (int x = 40; x < 80; ++x)
      ASSERT_EQ(corner[(y + 60) * kTraceSide + x + 180], inside[y * kTraceSide + x])
          << x << ", " << y;
  // Points that are not numbers are left out; points far away draw nothing on the surface.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const auto odd = stroke_raster(std::vector<TraceStroke>{
      {{nan, 5}, {60, 60.25}, {std::numeric_limits<double>::infinity(), 0}},
      {{1e300, 1e300}, {2e300, -1e300}}});
  EXPECT_EQ(odd, inside);
}

class TraceOnTheFont : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    auto loaded = Font::load(font_bytes());
    if (auto *error = std::get_if<FontError>(&loaded))
      FAIL() << error->reason;
    font_ = new Font(std::move(std::get<Font>(loaded)));
  }
  static void TearDownTestSuite() {
    delete font_;
    font_ = nullptr;
  }
  static Font *font_;
};
Font *TraceOnTheFont::font_ = nullptr;

// A glyph's centre lines on the surface, where the guide glyph lies: 240 px (shrunk to fit
// 249.6), the advance's middle at x = 160 and the em's middle (541 units up) at y = 160.
std::vector<TraceStroke> traced(const GlyphStrokes &g) {
  double size = 240;
  const double width = g.advance * size / 2048;
  if (width > 249.6)
    size = std::floor(240 * 249.6 / width);
  const double s = size / 2048;
  std::vector<TraceStroke> strokes;
  for (const auto &stroke : g.strokes) {
    strokes.emplace_back();
    for (Point p : stroke)
      strokes.back().push_back({160 + (p.x - g.advance / 2) * s, 160 + (541 - p.y) * s});
  }
  return strokes;
}

// The practice glyphs: every consonant of the group table with every vowel, never nasal.
std::vector<const GlyphStrokes *> practice_glyphs() {
  std::vector<const GlyphStrokes *> found;
  for (const Group &group : group_table()) {
    for (char c : group.cons) {
      for (char v : kVowelOrder) {
        const auto zita = compose_syllable(c, v, false);
        for (const GlyphStrokes &g : strokes_file().candidates)
          if (g.glyph == zita.g)
            found.push_back(&g);
      }
    }
  }
  return found;
}

TEST_F(TraceOnTheFont, TheGuideAgainstItselfScoresFull) {
  const auto guide = guide_raster(*font_, u"\uE49C");
  const auto self = score_rasters(guide, guide);
  ASSERT_TRUE(self);
  EXPECT_EQ(self->cov, 100);
  EXPECT_EQ(self->prec, 100);
  EXPECT_EQ(self->score, 100);
  EXPECT_TRUE(self->pass);
}

// Rows 10 units apart over the whole surface: every pixel of it inked.
std::vector<TraceStroke> colouring_in() {
  std::vector<TraceStroke> rows;
  for (double y = 0; y <= 320; y += 10)
    rows.push_back({{0, y}, {320, y}});
  return rows;
}

TEST_F(TraceOnTheFont, ShrinksAGuideWiderThanTheSurfaceAllowsAboutTheMiddle) {
  // No single practice glyph is wider than 249.6 units at 240 px; two of them side by side are
  // (twice ka's advance), and are drawn at ⌊240 × 249.6 / width⌋ px, centred on x = 160.
  const GlyphStrokes *ka = nullptr;
  for (const GlyphStrokes &g : strokes_file().candidates)
    if (g.latin == "ka")
      ka = &g;
  ASSERT_NE(ka, nullptr);
  const double width = 2 * ka->advance * 240 / 2048;
  ASSERT_GT(width, 249.6);
  const double size = std::floor(240 * 249.6 / width);
  const auto guide = guide_raster(*font_, ka->glyph + ka->glyph);
  int left = kTraceSide, right = -1;
  for (int y = 0; y < kTraceSide; ++y)
    for (int x = 0; x < kTraceSide; ++x)
      if (guide[y * kTraceSide + x] > kInkAlpha)
        left = std::min(left, x), right = std::max(right, x);
  // The two glyphs' ink runs from the first's left edge to the second's right edge.
  double ink_left = 1e9, ink_right = -1e9;
  const double s = size / 2048, half_pen = strokes_file().pen_width * s / 2;
  for (const auto &stroke : ka->strokes)
    for (Point p : stroke)
      ink_left = std::min(ink_left, p.x), ink_right = std::max(ink_right, p.x + ka->advance);
  EXPECT_NEAR(left, 160 + (ink_left - ka->advance) * s - half_pen, 1.5);
  EXPECT_NEAR(right + 1, 160 + (ink_right - ka->advance) * s + half_pen, 1.5);
}

TEST_F(TraceOnTheFont, EveryPracticeGlyphPassesItsOwnStrokesAndNoneTheColouringIn) {
  const auto glyphs = practice_glyphs();
  ASSERT_EQ(glyphs.size(), 100u);
  for (const GlyphStrokes *g : glyphs) {
    // The 17-unit pen along the centre lines of the glyph's 24.6-unit strokes (210 font units
    // at 240 px): all of it inside, about 17/24.6 of the glyph covered.
    const auto own = score_trace(*font_, g->glyph, traced(*g));
    ASSERT_TRUE(own) << g->latin;
    EXPECT_TRUE(own->pass) << g->latin << " scored " << own->score;
    EXPECT_EQ(own->prec, 100) << g->latin;
    EXPECT_NEAR(own->cov, 69, 5) << g->latin;
    const auto scrawl = score_trace(*font_, g->glyph, colouring_in());
    ASSERT_TRUE(scrawl) << g->latin;
    EXPECT_EQ(scrawl->cov, 100) << g->latin;
    EXPECT_LT(scrawl->prec, 25) << g->latin;
    EXPECT_FALSE(scrawl->pass) << g->latin << " passed by colouring in, at " << scrawl->score;
  }
}

TEST_F(TraceOnTheFont, ADotAScribbleAndNothingFail) {
  const std::u16string ka = u"\uE49C";
  // One tap in the middle of the glyph lies on it but covers next to none of it.
  const auto dot = score_trace(*font_, ka, std::vector<TraceStroke>{{{160, 160}}});
  ASSERT_TRUE(dot);
  EXPECT_FALSE(dot->pass);
  EXPECT_LE(dot->cov, 3);
  // Colouring in covers the whole glyph and mostly misses it: the score reaches 65, yet it is
  // no tracing.
  const auto scrawl = score_trace(*font_, ka, colouring_in());
  ASSERT_TRUE(scrawl);
  EXPECT_EQ(scrawl->cov, 100);
  EXPECT_EQ(scrawl->prec, 13);
  EXPECT_EQ(scrawl->score, 65);
  EXPECT_FALSE(scrawl->pass);
  EXPECT_FALSE(score_trace(*font_, ka, {}));
  EXPECT_FALSE(score_trace(*font_, ka, std::vector<TraceStroke>{{}, {}}));
  // Strokes wholly off the surface leave no sample set either.
  EXPECT_FALSE(score_trace(*font_, ka, std::vector<TraceStroke>{{{-50, -50}, {-20, 400}}}));
  // A text with no glyph in the font has nothing to trace.
  EXPECT_FALSE(score_trace(*font_, u"", std::vector<TraceStroke>{{{160, 160}}}));
}

} // namespace
} // namespace tulondo::ink
