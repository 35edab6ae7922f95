// Grouping, word breaks, the overlap score and ranking, on strokes and masks made up to sit
// exactly on the edges that matter.
#include "tulondo/ink/recogniser.hpp"

#include <gtest/gtest.h>

#include <limits>

#include <algorithm>

namespace tulondo::ink {
namespace {

// A horizontal stroke from x0 to x1 at height y, drawn from t0 to t1 ms.
Stroke line(double x0, double x1, double t0, double t1, double y = 50) {
  return make_stroke({{x0, y}, {x1, y}}, t0, t1);
}

std::vector<std::size_t> sizes(const std::vector<StrokeGroup> &groups) {
  std::vector<std::size_t> out;
  for (const StrokeGroup &g : groups)
    out.push_back(g.count);
  return out;
}

TEST(GroupStrokes, JoinsOnlyWithinThePauseAndTheGap) {
  struct Case {
    const char *name;
    Stroke second; // after a first stroke over x 0..100, t 0..200
    std::size_t groups;
  };
  const Case cases[] = {
      {"pause of 650 ms, gap of 30 px", line(130, 160, 850, 900), 1},
      {"pause of 651 ms", line(130, 160, 851, 900), 2},
      {"gap of 31 px", line(131, 160, 850, 900), 2},
      {"overlapping, short pause", line(40, 90, 300, 400), 1},
      {"overlapping, long pause", line(40, 90, 900, 1000), 2},
      {"starts left of the right edge, ends far beyond it", line(95, 400, 300, 500), 1},
      {"starts left of the group's left edge", line(-200, -150, 300, 400), 1},
      {"wide gap alone separates", line(300, 320, 210, 260), 2},
  };
  for (const Case &c : cases) {
    const std::vector<Stroke> strokes = {line(0, 100, 0, 200), c.second};
    EXPECT_EQ(group_strokes(strokes).size(), c.groups) << c.name;
  }
}

TEST(GroupStrokes, MeasuresTheGapFromTheGroupsWidestStroke) {
  // The second stroke widens the group to x = 200; the third, narrow and late in drawing order,
  // is measured against that edge and not against the second stroke's neighbour.
  const std::vector<Stroke> strokes = {line(0, 100, 0, 100), line(50, 200, 200, 300),
                                       line(80, 90, 400, 450), line(225, 240, 500, 550),
                                       line(271, 280, 600, 650)};
  EXPECT_EQ(sizes(group_strokes(strokes)), (std::vector<std::size_t>{4, 1}));
}

TEST(GroupStrokes, MeasuresThePauseFromTheGroupsLastStroke) {
  const std::vector<Stroke> strokes = {line(0, 10, 0, 1000), line(5, 15, 1600, 1700),
                                       line(5, 15, 2300, 2400)};
  EXPECT_EQ(sizes(group_strokes(strokes)), (std::vector<std::size_t>{3}));
}

TEST(GroupStrokes, WidensTheGapWithTheHeightOfTheWriting) {
  // A first stroke 0..100 wide and `height` tall; the second, short and beside it, starts
  // `gap` right of it. Up to 120 px of height the gap stays 30 px; above it a quarter of the
  // syllable's height, never more than a word's gap of 85 px.
  struct Case {
    double height, gap;
    std::size_t groups;
  };
  const Case cases[] = {
      {100, 30, 1}, {100, 31, 2}, {120, 30, 1},   {120, 31, 2},  {160, 40, 1},
      {160, 41, 2}, {400, 85, 1}, {400, 85.5, 2}, {2000, 85, 1}, {2000, 86, 2},
  };
  for (const Case &c : cases) {
    const std::vector<Stroke> strokes = {
        make_stroke({{0, 0}, {100, c.height}}, 0, 100),
        make_stroke({{100 + c.gap, 10}, {120 + c.gap, 20}}, 300, 400)};
    EXPECT_EQ(group_strokes(strokes).size(), c.groups)
        << c.height << " px tall, gap " << c.gap << " px";
  }
  // The height is that of the syllable the stroke would make, its own included.
  const std::vector<Stroke> tall_second = {make_stroke({{0, 0}, {100, 10}}, 0, 100),
                                           make_stroke({{140, 0}, {150, 160}}, 300, 400)};
  EXPECT_EQ(group_strokes(tall_second).size(), 1u);
  // A share of 0 keeps the fixed gap.
  GroupingParams fixed;
  fixed.x_gap_share = 0;
  const std::vector<Stroke> tall = {make_stroke({{0, 0}, {100, 160}}, 0, 100),
                                    make_stroke({{135, 10}, {150, 20}}, 300, 400)};
  EXPECT_EQ(group_strokes(tall, fixed).size(), 2u);
  EXPECT_EQ(group_strokes(tall).size(), 1u);
}

TEST(GroupStrokes, HonoursOtherParameters) {
  const GroupingParams wide{2000, 500, 5000, 800};
  const std::vector<Stroke> strokes = {line(0, 100, 0, 100), line(550, 600, 1500, 1600)};
  EXPECT_EQ(group_strokes(strokes, wide).size(), 1u);
  EXPECT_EQ(group_strokes(strokes).size(), 2u);
}

TEST(WordBreak, StartsAWordOnlyBeyondThePauseOrTheGap) {
  struct Case {
    const char *name;
    Stroke second; // after a first group over x 0..100 ending at t = 100
    bool space;
  };
  const Case cases[] = {
      {"85 px, 1500 ms", line(185, 200, 1600, 1700), false},
      {"86 px", line(186, 200, 1600, 1700), true},
      {"1501 ms", line(185, 200, 1601, 1700), true},
      {"close and quick, after a group break by gap", line(150, 200, 200, 300), false},
  };
  for (const Case &c : cases) {
    const std::vector<Stroke> strokes = {line(0, 100, 0, 100), c.second};
    const auto groups = group_strokes(strokes);
    ASSERT_EQ(groups.size(), 2u) << c.name;
    EXPECT_FALSE(word_break(strokes, groups, 0)) << c.name;
    EXPECT_EQ(word_break(strokes, groups, 1), c.space) << c.name;
  }
}

// Masks whose ink is the first n samples.
PackedMask first_samples(int n, int from = 0) {
  PackedMask m;
  for (int k = from; k < from + n; ++k)
    m.bits[k / 64] |= std::uint64_t{1} << (k % 64);
  m.ink = n;
  return m;
}

TEST(OverlapScore, WeighsGlyphCoverageAboveInkPrecision) {
  // G = 100 samples, D = 50, 25 of them shared: 100 × 25/100 × 0.6 + 100 × 25/50 × 0.4 = 35.
  EXPECT_DOUBLE_EQ(overlap_score(first_samples(100), first_samples(50, 75)), 35.0);
  EXPECT_DOUBLE_EQ(overlap_score(first_samples(kSamples), first_samples(kSamples)), 100.0);
  EXPECT_EQ(overlap_score(first_samples(0), first_samples(10)), 0.0);
  EXPECT_EQ(overlap_score(first_samples(10), first_samples(0)), 0.0);
  EXPECT_EQ(overlap_score(first_samples(10), first_samples(10, 10)), 0.0);
}

Model model_of(std::vector<PackedMask> masks) {
  Model m;
  for (std::size_t i = 0; i < masks.size(); ++i)
    m.candidates.push_back({u"x", "c" + std::to_string(i)});
  m.masks = std::move(masks);
  return m;
}

std::vector<std::size_t> order(const std::vector<Ranked> &ranked) {
  std::vector<std::size_t> out;
  for (const Ranked &r : ranked)
    out.push_back(r.candidate);
  return out;
}

TEST(Rank, KeepsTheFiveBestAndBreaksTiesByListOrder) {
  const PackedMask ink = first_samples(100);
  // Scores: 0 → 0, 1 and 3 → 60 (tied), 2 → 100, 4..7 → 25 (tied), 8 → 0.
  const Model model =
      model_of({first_samples(100, 1000), first_samples(100, 40), first_samples(100),
                first_samples(100, 40), first_samples(100, 75), first_samples(100, 75),
                first_samples(100, 75), first_samples(100, 75), first_samples(0)});
  const auto ranked = rank(model, ink);
  EXPECT_EQ(order(ranked), (std::vector<std::size_t>{2, 1, 3, 4, 5}));
  EXPECT_DOUBLE_EQ(ranked[0].score, 100.0);
  EXPECT_DOUBLE_EQ(ranked[1].score, 60.0 * 0.6 + 60.0 * 0.4);
}

TEST(Rank, ScoresEveryCandidateAsTheOverlapScoreDoes) {
  // Drawings whose ink lies only in the first word, only in the last (partly used) word, or
  // spread from the first sample to the last, against glyphs that overlap them there, beside
  // them, or not at all; the ranked scores must be the overlap scores, best first.
  const PackedMask drawings[] = {first_samples(40), first_samples(30, kSamples - 30),
                                 first_samples(kSamples)};
  const Model model =
      model_of({first_samples(64), first_samples(20, kSamples - 20), first_samples(100, 3000),
                first_samples(kSamples), first_samples(10, 30), first_samples(2, kSamples - 31),
                first_samples(500, 20)});
  for (const PackedMask &ink : drawings) {
    std::vector<Ranked> expected;
    for (std::size_t i = 0; i < model.masks.size(); ++i)
      expected.push_back({i, overlap_score(model.masks[i], ink)});
    std::stable_sort(expected.begin(), expected.end(),
                     [](const Ranked &a, const Ranked &b) { return a.score > b.score; });
    expected.resize(kRanked);
    const std::vector<Ranked> ranked = rank(model, ink);
    ASSERT_EQ(ranked.size(), kRanked);
    for (std::size_t k = 0; k < kRanked; ++k) {
      EXPECT_EQ(ranked[k].candidate, expected[k].candidate)
          << "drawing of " << ink.ink << ", place " << k;
      EXPECT_EQ(ranked[k].score, expected[k].score) << "drawing of " << ink.ink << ", place " << k;
    }
  }
}

TEST(Rank, ANonDrawingRanksTheListInOrder) {
  const Model model = model_of(std::vector<PackedMask>(8, first_samples(30)));
  EXPECT_EQ(order(rank(model, std::span<const Stroke>{})),
            (std::vector<std::size_t>{0, 1, 2, 3, 4}));
}

TEST(Recognise, GivesASyllablePerGroupAndSpacesBetweenWords) {
  const Model model = model_of(std::vector<PackedMask>(6, first_samples(30)));
  const std::vector<Stroke> strokes = {
      line(0, 40, 0, 100),       // syllable 1
      line(20, 50, 200, 300),    // joins it
      make_stroke({}, 350, 350), // no points: left out, does not split
      line(70, 90, 400, 500),    // 20 px beyond its right edge: joins too
      line(300, 340, 600, 700),  // a new word: 250 px beyond
  };
  const auto syllables = recognise(model, strokes);
  ASSERT_EQ(syllables.size(), 2u);
  EXPECT_FALSE(syllables[0].space_before);
  EXPECT_TRUE(syllables[1].space_before);
  EXPECT_EQ(syllables[0].ranked.size(), kRanked);
  EXPECT_EQ(result_text(model, syllables), "c0 c0");

  std::vector<RecognisedSyllable> picked = syllables;
  picked[0].pick = 2;
  picked[1].pick = 4;
  EXPECT_EQ(result_text(model, picked), "c2 c4");
}

TEST(Recognise, NothingDrawnGivesNoSyllables) {
  const Model model = model_of({first_samples(10)});
  EXPECT_TRUE(recognise(model, {}).empty());
  EXPECT_EQ(result_text(model, {}), "");
}

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(Recognise, PointsBeyondTwoToTheTwentyFourOrNotFiniteAreDropped) {
  const Model model = model_of(std::vector<PackedMask>(6, first_samples(30)));
  const Stroke sound = line(0, 40, 0, 100);
  const std::vector<Point> sound_points = sound.points;
  const struct {
    const char *what;
    std::vector<Stroke> strokes;
    std::size_t syllables;
  } cases[] = {
      {"huge x on both points", {make_stroke({{1e308, 5}, {1e308, 6}})}, 0},
      {"just past 2^24", {make_stroke({{16777217, 0}, {0, -16777217}})}, 0},
      {"infinite and NaN", {make_stroke({{kInf, 0}, {0, kNaN}, {kNaN, kNaN}})}, 0},
      {"a sound stroke beside a dropped one",
       {sound, make_stroke({{1e308, 5}, {-1e308, 6}}, 200, 300)},
       1},
      {"bad points inside a sound stroke",
       {make_stroke({sound_points[0], {kNaN, 3}, {3e7, 3}, sound_points[1]})},
       1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    const auto syllables = recognise(model, c.strokes);
    ASSERT_EQ(syllables.size(), c.syllables);
    if (c.syllables == 1) { // as if the bad points were never there
      EXPECT_EQ(syllables[0].ranked.front().score,
                recognise(model, std::vector<Stroke>{sound})[0].ranked.front().score);
    }
  }
  // At 2^24 a point still counts.
  EXPECT_EQ(recognise(model, std::vector<Stroke>{make_stroke({{16777216, -16777216}})}).size(), 1u);
}

} // namespace
} // namespace tulondo::ink
