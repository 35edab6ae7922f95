// Points entries: strokes through the index, and every offset kept inside the entry.
#include "note_builder.hpp"
#include "tulondo/notes/note.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tulondo::notes {
namespace {

using testing::Bytes;
using testing::PointsEntryBuilder;
using testing::uuid;
using testing::XY;

struct Read {
  PointsEntry entry;
  std::string error;
};

Read read(const Bytes &bytes, std::uint64_t points_left = 1 << 20) {
  auto r = read_points_entry("p#points", bytes, points_left);
  if (auto *e = std::get_if<NoteError>(&r))
    return {{}, e->describe()};
  return {std::get<PointsEntry>(r), {}};
}

std::vector<std::size_t> point_counts(const PointsEntry &e) {
  std::vector<std::size_t> n;
  for (const ink::Stroke &s : e.strokes)
    n.push_back(s.points.size());
  return n;
}

TEST(PointsEntry, ReadsUuidsAndStrokesThroughTheIndex) {
  const Bytes bytes = PointsEntryBuilder(uuid(1), uuid(2))
                          .stroke({{10.5f, 20}, {30, -40.25f}})
                          .padding(13) // bytes nothing points at
                          .stroke({{5, 6}})
                          .bytes();
  const Read r = read(bytes);
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.entry.page_uuid, uuid(1));
  EXPECT_EQ(r.entry.points_doc_uuid, uuid(2));
  ASSERT_EQ(point_counts(r.entry), (std::vector<std::size_t>{2, 1}));
  const ink::Stroke &s = r.entry.strokes[0];
  EXPECT_EQ(s.points[0].x, 10.5);
  EXPECT_EQ(s.points[1].y, -40.25);
  EXPECT_EQ(s.min_x, 10.5);
  EXPECT_EQ(s.max_x, 30);
  EXPECT_EQ(s.start_t, 0);
  EXPECT_EQ(s.end_t, 0);
}

TEST(PointsEntry, KeepsEveryRangeInsideTheEntry) {
  // Stroke data starts at 76: a 4-byte prefix and 16 bytes a point.
  const auto base = PointsEntryBuilder(uuid(1)).stroke({{1, 1}, {2, 2}, {3, 3}});
  const std::uint32_t huge = 0xFFFFFFF0;
  struct Case {
    const char *name;
    PointsEntryBuilder entry;
    std::vector<std::size_t> points;
  };
  const std::vector<Case> cases = {
      {"size under 20 gives no points", PointsEntryBuilder(base).raw_record(76, 19), {3}},
      {"size 20 gives one point", PointsEntryBuilder(base).raw_record(76, 20), {3, 1}},
      {"a trailing part under 16 bytes is ignored", PointsEntryBuilder(base).raw_record(76, 51),
       {3, 2}},
      {"size 0 and 3 give nothing", PointsEntryBuilder(base).raw_record(76, 0).raw_record(76, 3),
       {3}},
      // The entry holds the three points, the index of two records and the offset: the range
      // is cut where the entry ends and yields what whole records fit before it.
      {"data cut at the entry's end", PointsEntryBuilder(base).raw_record(76, huge), {3, 8}},
      {"data starting past the end", PointsEntryBuilder(base).raw_record(huge, 100), {3}},
  };
  for (const Case &c : cases) {
    const Read r = read(c.entry.bytes());
    EXPECT_EQ(r.error, "") << c.name;
    EXPECT_EQ(point_counts(r.entry), c.points) << c.name;
  }
}

TEST(PointsEntry, AnIndexOffsetAtOrPastTheLastFourBytesGivesNoStrokes) {
  const auto builder = PointsEntryBuilder(uuid(1)).stroke({{1, 1}}).stroke({{2, 2}});
  const auto length = static_cast<std::uint32_t>(builder.bytes().size());
  for (std::uint32_t x : {length - 4, length - 3, length, 0xFFFFFFFFu}) {
    const Read r = read(builder.bytes_with_index_offset(x));
    EXPECT_EQ(r.error, "") << x;
    EXPECT_EQ(r.entry.page_uuid, uuid(1));
    EXPECT_TRUE(r.entry.strokes.empty()) << x;
  }
  // One record short of the end: the records counted from there are the tail of the index.
  EXPECT_EQ(point_counts(read(builder.bytes_with_index_offset(length - 4 - 44)).entry),
            (std::vector<std::size_t>{1}));
}

TEST(PointsEntry, ShortEntriesCutTheUuidsOrFail) {
  const Bytes full = PointsEntryBuilder(uuid(7), uuid(8)).bytes();
  ASSERT_EQ(full.size(), 80u);
  struct Case {
    std::size_t head; // bytes of the head kept before the 4-byte index offset
    std::string page, doc;
  };
  // Cut short at the entry's end, which here is the index offset's four bytes.
  const std::string offset = "\xFF\xFF\xFF\xFF";
  const Case cases[] = {{76, uuid(7), uuid(8)},
                        {50, uuid(7), uuid(8).substr(0, 10) + offset},
                        {20, uuid(7).substr(0, 16) + offset, ""},
                        {0, "", ""}};
  for (const Case &c : cases) {
    Bytes b(full.begin(), full.begin() + c.head);
    b.insert(b.end(), {0xFF, 0xFF, 0xFF, 0xFF});
    const Read r = read(b);
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.entry.page_uuid, c.page) << c.head;
    EXPECT_EQ(r.entry.points_doc_uuid, c.doc) << c.head;
  }
  for (std::size_t n : {0, 1, 3})
    EXPECT_EQ(read(Bytes(n, 0)).error,
              "damaged entry p#points (too short to hold its stroke index offset)")
        << n;
}

TEST(PointsEntry, LeavesOutPointsNoTabletWritesAndStrokesLeftEmpty) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Read r = read(PointsEntryBuilder(uuid(1))
                          .stroke({{1, 2}, {nan, 3}, {4, inf}, {3e38f, 1}, {16777216, -16777216}})
                          .stroke({{nan, nan}})
                          .stroke({{7, 8}})
                          .bytes());
  ASSERT_EQ(r.error, "");
  ASSERT_EQ(point_counts(r.entry), (std::vector<std::size_t>{2, 1}));
  EXPECT_EQ(r.entry.strokes[0].max_x, 16777216);
}

TEST(PointsEntry, CountsPointsAgainstTheImportsBudget) {
  // Every record points at the same bytes: the entry stays small, its points do not.
  PointsEntryBuilder b(uuid(1));
  b.stroke(std::vector<XY>(1000, XY{1, 2}));
  for (int i = 0; i < 99; ++i)
    b.raw_record(76, 4 + 16 * 1000);
  const Bytes bytes = b.bytes();
  EXPECT_EQ(read(bytes, 100000).error, "");
  EXPECT_EQ(read(bytes, 99999).error, "over the size cap (too many points)");
}

} // namespace
} // namespace tulondo::notes
