// Pages and blocks: the median height and note scale, the reading order of blocks, and whole
// notes read back as text with the recogniser on the generated font.
#include "note_builder.hpp"
#include "tulondo/ink/json.hpp"
#include "tulondo/notes/note.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>

namespace tulondo::notes {
namespace {

using testing::ArchiveEntry;
using testing::box_strokes;
using testing::Bytes;
using testing::PointsEntryBuilder;
using testing::uuid;
using testing::XY;
using testing::zip;

std::vector<ink::Stroke> strokes_of(const std::vector<std::vector<XY>> &lines) {
  std::vector<ink::Stroke> out;
  for (const auto &line : lines) {
    std::vector<ink::Point> points;
    for (XY p : line)
      points.push_back({p.x, p.y});
    out.push_back(ink::make_stroke(std::move(points)));
  }
  return out;
}

// Strokes of these heights, side by side.
std::vector<ink::Stroke> of_heights(std::initializer_list<float> heights) {
  std::vector<std::array<float, 4>> boxes;
  float x = 0;
  for (float h : heights) {
    boxes.push_back({x, 500, x + 20, 500 + h});
    x += 40;
  }
  return strokes_of(box_strokes(boxes));
}

TEST(NoteScale, MedianHeightScalesTheGapsWithinAFactorOfFour) {
  struct Case {
    std::vector<ink::Stroke> strokes;
    double median, x_gap, word_gap;
  };
  const Case cases[] = {
      {of_heights({220}), 220, 60, 170},
      {of_heights({10, 1000, 1000}), 1000, 120, 340},
      {of_heights({10}), 10, 7.5, 21.25},
      {of_heights({0, 0, 0}), 110, 30, 85}, // no height above 0
      {{}, 110, 30, 85},
      {of_heights({50, 0, 300, 100, 200}), 200, 30 * 200.0 / 110, 85 * 200.0 / 110}, // upper middle
      {of_heights({0, 330, 110, 0, 55}), 110, 30, 85},
  };
  for (const Case &c : cases) {
    EXPECT_DOUBLE_EQ(median_stroke_height(c.strokes), c.median);
    const ink::GroupingParams p = note_grouping(c.strokes);
    EXPECT_DOUBLE_EQ(p.x_gap_px, c.x_gap) << c.median;
    EXPECT_DOUBLE_EQ(p.word_gap_px, c.word_gap) << c.median;
    EXPECT_TRUE(std::isinf(p.pause_ms) && std::isinf(p.word_pause_ms));
  }
  // A single point has no height; a dot among lines leaves the median to the lines.
  EXPECT_DOUBLE_EQ(median_stroke_height(strokes_of({{{5, 5}}, {{0, 0}, {0, 220}}})), 220);
}

TEST(NoteScale, GapsOfTwiceTheReferenceSizeKeepASyllableTogether) {
  // Two strokes 50 units apart: one syllable when written 220 high, two at 110.
  const auto tall = strokes_of(box_strokes({{0, 0, 10, 220}, {60, 0, 70, 220}}));
  const auto plain = strokes_of(box_strokes({{0, 0, 10, 110}, {60, 0, 70, 110}}));
  EXPECT_EQ(ink::group_strokes(tall, note_grouping(tall)).size(), 1u);
  EXPECT_EQ(ink::group_strokes(plain, note_grouping(plain)).size(), 2u);
}

NoteBlock block_at(double x, double y, int id) {
  NoteBlock b;
  b.avg_x = x;
  b.avg_y = y;
  b.strokes.resize(static_cast<std::size_t>(id)); // marks the block; no points are looked at
  return b;
}

std::vector<int> ids(const std::vector<NoteBlock> &blocks) {
  std::vector<int> out;
  for (const NoteBlock &b : blocks)
    out.push_back(static_cast<int>(b.strokes.size()));
  return out;
}

TEST(BlockOrder, ReadsLinesTopToBottomAndLeftToRightWithinALine) {
  struct Case {
    const char *name;
    std::vector<NoteBlock> blocks;
    double tolerance;
    std::vector<int> order;
  };
  const std::vector<Case> cases = {
      {"within the tolerance: by x", {block_at(300, 105, 1), block_at(100, 100, 2)}, 6, {2, 1}},
      {"exactly at the tolerance: by x", {block_at(300, 106, 1), block_at(100, 100, 2)}, 6, {2, 1}},
      {"past the tolerance: by y", {block_at(100, 107, 1), block_at(300, 100, 2)}, 6, {2, 1}},
      {"two lines",
       {block_at(50, 400, 1), block_at(500, 90, 2), block_at(10, 110, 3), block_at(300, 380, 4)},
       60,
       {3, 2, 1, 4}},
      {"equal blocks keep entry order",
       {block_at(5, 5, 3), block_at(5, 5, 1), block_at(5, 5, 2)},
       1,
       {3, 1, 2}},
      {"a single block", {block_at(1, 1, 1)}, 0, {1}},
  };
  for (Case c : cases) {
    order_blocks(c.blocks, c.tolerance);
    EXPECT_EQ(ids(c.blocks), c.order) << c.name;
  }
}

TEST(BlockOrder, StaysSafeOnChainsTheRuleCannotOrder) {
  // Each block is within the tolerance of its neighbours but not of the blocks two away, and
  // x runs against y: the rule contradicts itself. The sort still keeps every block once.
  std::vector<NoteBlock> blocks;
  for (int i = 0; i < 200; ++i)
    blocks.push_back(block_at(1000 - 5.0 * i, 4.0 * i + (i % 3), i + 1));
  blocks.push_back(block_at(std::nan(""), std::nan(""), 201));
  order_blocks(blocks, 6);
  std::vector<int> got = ids(blocks);
  std::sort(got.begin(), got.end());
  std::vector<int> all(201);
  for (int i = 0; i < 201; ++i)
    all[i] = i + 1;
  EXPECT_EQ(got, all);
}

// ---- whole notes, recognised ------------------------------------------------------------

std::string read_file(const char *path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class WholeNote : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    const std::string font = read_file(TULONDO_FONT_PATH);
    auto built = ink::build_model(
        std::span(reinterpret_cast<const std::uint8_t *>(font.data()), font.size()));
    ASSERT_TRUE(std::holds_alternative<ink::Model>(built));
    model_ = new ink::Model(std::move(std::get<ink::Model>(built)));
    auto parsed = ink::parse_json(read_file(TULONDO_STROKES_PATH));
    ASSERT_TRUE(std::holds_alternative<ink::Json>(parsed));
    glyphs_ = new std::map<std::string, std::vector<std::vector<ink::Point>>>;
    for (const ink::Json &c : std::get<ink::Json>(parsed).find("candidates")->items) {
      auto &strokes = (*glyphs_)[c.find("latin")->string];
      for (const ink::Json &s : c.find("strokes")->items) {
        strokes.emplace_back();
        for (const ink::Json &p : s.items)
          strokes.back().push_back({p.items[0].number, p.items[1].number});
      }
    }
  }
  static void TearDownTestSuite() {
    delete model_;
    delete glyphs_;
  }

  // A line of words written with the glyphs' centre lines, `height` units tall (the font's
  // strokes span about 1640 of its units), starting at (x, y), y downwards. Syllables of a word
  // sit 0.4 of the height apart, words 1.5 of it: with the median stroke as tall as the writing
  // the gaps are 0.27 and 0.77 of it, and the glyphs' own gaps stay under 0.15.
  static std::vector<std::vector<XY>> line(const std::vector<std::vector<std::string>> &words,
                                           float x, float y, float height) {
    const double s = height / 1640.0;
    std::vector<std::vector<XY>> out;
    for (const auto &word : words) {
      for (const std::string &syllable : word) {
        const auto &strokes = glyphs_->at(syllable);
        double lo = 1e9, hi = -1e9;
        for (const auto &stroke : strokes)
          for (ink::Point p : stroke)
            lo = std::min(lo, p.x), hi = std::max(hi, p.x);
        for (const auto &stroke : strokes) {
          out.emplace_back();
          for (ink::Point p : stroke)
            out.back().push_back(
                {static_cast<float>(x + (p.x - lo) * s), static_cast<float>(y - p.y * s)});
        }
        x += static_cast<float>((hi - lo) * s + 0.4 * height);
      }
      x += 1.1f * height;
    }
    return out;
  }

  static Bytes entry(unsigned page, const std::vector<std::vector<XY>> &strokes) {
    PointsEntryBuilder b(uuid(page));
    for (const auto &s : strokes)
      b.stroke(s);
    return b.bytes();
  }

  static std::vector<NotePage> read(const Bytes &archive) {
    auto pages = read_note(archive, *model_);
    if (auto *e = std::get_if<NoteError>(&pages)) {
      ADD_FAILURE() << e->describe();
      return {};
    }
    return std::get<std::vector<NotePage>>(pages);
  }

  static inline ink::Model *model_ = nullptr;
  static inline std::map<std::string, std::vector<std::vector<ink::Point>>> *glyphs_ = nullptr;
};

TEST_F(WholeNote, ReadsPagesInFirstSeenOrderAndBlocksInLineOrder) {
  // Page 2's entries come first in the archive. On page 1 the blocks are out of reading order:
  // "ba ko" and "lu" lie on one line (their average centres 9 units apart, the tolerance 60), so
  // x decides; "mu di" is a line below. One entry holds no stroke with points, and other entries
  // lie between. Page 2 has a line in larger hand, with gaps to match.
  const Bytes archive =
      zip({{"doc/2#points", entry(2, line({{"ko"}, {"lu"}}, 100, 400, 100)), 8},
           {"doc/1#points", entry(1, line({{"mu"}, {"di"}}, 100, 800, 100)), 0},
           {"doc/1.json", Bytes(40, '{'), 8},
           {"doc/1#points", entry(1, line({{"ba", "ko"}}, 900, 410, 100)), 8},
           {"doc/1#points", PointsEntryBuilder(uuid(1)).raw_record(76, 10).bytes(), 8},
           {"doc/1#points", entry(1, line({{"lu"}}, 100, 400, 100)), 0},
           {"doc/points", entry(3, line({{"ba"}}, 0, 0, 100)), 8},
           {"doc/2#points", entry(2, line({{"ba", "ko"}, {"di"}}, 100, 1400, 300)), 8}});
  const auto pages = read(archive);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].page_uuid, uuid(2));
  EXPECT_EQ(pages[0].text, "ko lu bako di");
  EXPECT_EQ(pages[1].page_uuid, uuid(1));
  EXPECT_EQ(pages[1].text, "lu bako mu di");
  EXPECT_EQ(import_text(pages), "ko lu bako di\nlu bako mu di");
}

TEST_F(WholeNote, RecognisesBlocksOnWorkersInReadingOrder) {
  // Blocks of three pages interleaved in the archive, each line known, some entries without
  // strokes: on any number of workers every page gets its blocks' texts in reading order.
  const std::vector<std::vector<std::string>> words[] = {
      {{"ba", "ko"}}, {{"mu"}, {"di"}}, {{"lu"}}, {{"ko"}, {"ba", "ko"}}};
  std::vector<ArchiveEntry> entries;
  std::string expected[3];
  for (unsigned i = 0; i < 12; ++i) {
    const unsigned page = i % 3;
    // Lines written bottom up, so that reading order is not archive order.
    const auto &w = words[i % 4];
    entries.push_back({"n/" + std::to_string(i) + "#points",
                       entry(page + 1, line(w, 100, 3000 - 250 * float(i), 100)),
                       std::uint16_t(i % 2 ? 0 : 8)});
    if (i % 5 == 0)
      entries.push_back({"n/e" + std::to_string(i) + "#points",
                         PointsEntryBuilder(uuid(page + 1)).bytes(), 8});
    std::string text;
    for (std::size_t k = 0; k < w.size(); ++k) {
      text += k ? " " : "";
      for (const std::string &syllable : w[k])
        text += syllable;
    }
    expected[page] = expected[page].empty() ? text : text + " " + expected[page];
  }
  const Bytes archive = zip(entries);
  for (unsigned workers : {1u, 0u, 2u, 3u, 16u}) {
    SCOPED_TRACE(workers);
    auto pages = read_note(archive, *model_, {.workers = workers});
    ASSERT_TRUE(std::holds_alternative<std::vector<NotePage>>(pages));
    const auto &read = std::get<std::vector<NotePage>>(pages);
    ASSERT_EQ(read.size(), 3u);
    for (unsigned p = 0; p < 3; ++p) {
      EXPECT_EQ(read[p].page_uuid, uuid(p + 1));
      EXPECT_EQ(read[p].text, expected[p]);
    }
  }
}

TEST_F(WholeNote, ReadsTheSameFromZip64AndFromStoredOrDeflatedEntries) {
  const Bytes points = entry(5, line({{"ba", "ko"}, {"mu"}}, 10, 300, 120));
  for (std::uint16_t method : {0, 8})
    for (bool zip64 : {false, true}) {
      const auto pages = read(zip({{"n/5#points", points, method}}, {zip64, {}}));
      ASSERT_EQ(pages.size(), 1u);
      EXPECT_EQ(pages[0].text, "bako mu") << method << zip64;
    }
}

TEST_F(WholeNote, ANoteWithoutPointsGivesNoPages) {
  EXPECT_TRUE(read(zip({{"a.json", Bytes(10, 'x'), 8}})).empty());
  EXPECT_TRUE(read(zip({})).empty());
  // A page whose only entry holds no strokes is a page with empty text.
  const auto pages = read(zip({{"e#points", PointsEntryBuilder(uuid(4)).bytes(), 0}}));
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].text, "");
}

TEST_F(WholeNote, FailsOnTheFirstBrokenPointsEntry) {
  const Bytes good = entry(1, line({{"ba"}}, 10, 300, 100));
  struct Case {
    Bytes archive;
    ReadLimits limits;
    std::string error;
  };
  const Case cases[] = {
      {zip({{"a#points", good, 8}, {"b#points", Bytes(3, 0), 0}}), {},
       "damaged entry b#points (too short to hold its stroke index offset)"},
      {zip({{"a#points", good, 8}, {"b#points", good, 8}}), {good.size() * 2 - 1, 1 << 20},
       "over the size cap"},
      {zip({{"a#points", good, 8}}), {1 << 20, 2}, "over the size cap (too many points)"},
      {zip({{"a#points", good, 6}}), {}, "unsupported method 6"},
  };
  for (const Case &c : cases) {
    auto pages = read_note(c.archive, *model_, c.limits);
    ASSERT_TRUE(std::holds_alternative<NoteError>(pages)) << c.error;
    EXPECT_EQ(std::get<NoteError>(pages).describe(), c.error);
  }
}

} // namespace
} // namespace tulondo::notes
