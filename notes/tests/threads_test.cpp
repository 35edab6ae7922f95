// Points entries unpacked on several threads are read exactly as on one: the same entries in
// archive order, or the same error, that of the first failing entry, whatever fails after it.
#include "note_builder.hpp"
#include "tulondo/notes/note.hpp"

#include <gtest/gtest.h>

#include <initializer_list>

namespace tulondo::notes {
namespace {

using testing::ArchiveEntry;
using testing::Bytes;
using testing::PointsEntryBuilder;
using testing::uuid;
using testing::zip;

// Counts points entries only; entries() adds others between them. The cases below name entries up
// to 9, so fewer than ten would make damage() report a missing entry.
constexpr unsigned kEntries = 12;

// The "#points" ending is what unpacked_size() tells these entries by, and damage() finds an entry
// by the whole name.
std::string name_of(unsigned i) {
  return "n/" + std::to_string(i) + "#points";
}

// Entry i: a few strokes of 40 points each, on one of three pages taken in turn, so that pages
// recur; odd entries stored, even ones deflated, with a non-points entry after every third.
std::vector<ArchiveEntry> entries() {
  std::vector<ArchiveEntry> out;
  for (unsigned i = 0; i < kEntries; ++i) {
    PointsEntryBuilder b(uuid(i % 3 + 1));
    // Stroke counts run 3, 4, 5, 6 and start again, so neighbouring entries differ in size: entry
    // 3 has 6 strokes, or 240 points, and entry 4 has 3, or 120.
    for (unsigned s = 0; s < 3 + i % 4; ++s) {
      std::vector<testing::XY> points;
      // Within an entry x reaches at most 10 * 5 + 39 = 89 above 100 * i, so no two entries share
      // an x. An entry that lands in another's place therefore shows up in the comparison.
      for (unsigned k = 0; k < 40; ++k)
        points.push_back({float(100 * i + 10 * s + k), float(7 * k % 31)});
      b.stroke(points);
    }
    out.push_back({name_of(i), b.bytes(), std::uint16_t(i % 2 ? 0 : 8)});
    // These follow entries 2, 5, 8 and 11, so an entry's place in the archive is not its number:
    // entry 3 is the fifth in the directory.
    if (i % 3 == 2)
      out.push_back({"n/" + std::to_string(i) + ".json", Bytes(40, '{'), 8});
  }
  return out;
}

// Flips a byte in the middle of the data of the entry called `name`, after its local header.
void damage(Bytes &archive, const std::string &name) {
  // The directory has to be readable, since std::get throws on a NoteError.
  const auto directory = std::get<std::vector<ZipEntry>>(read_directory(archive));
  for (const ZipEntry &e : directory)
    if (e.name == name) {
      const std::size_t at = e.local_header;
      // The local header is 30 fixed bytes, then a name and an extra field whose little-endian
      // lengths stand at 26 and 28. They are read from the local header because its extra field
      // may differ in length from the directory's.
      const std::size_t data = at + 30 + (archive[at + 26] | archive[at + 27] << 8) +
                               (archive[at + 28] | archive[at + 29] << 8);
      // XOR with a value other than zero is sure to change the byte. Damaging the same entry twice
      // would restore it.
      archive[data + e.compressed_size / 2] ^= 0x5a;
      return;
    }
  // FAIL returns from this helper alone, so the calling test carries on with an undamaged archive.
  FAIL() << "no entry " << name;
}

// Entries of other kinds are neither summed nor counted towards first_entries. A cap built from
// this sum expects the reader not to charge for them: the two 40-byte ones before entry 7 would
// otherwise use up the single spare byte too early.
std::uint64_t unpacked_size(const std::vector<ArchiveEntry> &all, unsigned first_entries) {
  std::uint64_t sum = 0;
  for (const ArchiveEntry &e : all)
    if (e.name.ends_with("#points") && first_entries > 0) {
      sum += e.bytes.size();
      --first_entries;
    }
  return sum;
}

// `read` must hold at least first_entries entries, as the index is not checked.
std::uint64_t points_in(const std::vector<PointsEntry> &read, unsigned first_entries) {
  std::uint64_t sum = 0;
  for (unsigned i = 0; i < first_entries; ++i)
    for (const ink::Stroke &s : read[i].strokes)
      sum += s.points.size();
  return sum;
}

void expect_same(const std::variant<std::vector<PointsEntry>, NoteError> &threaded,
                 const std::variant<std::vector<PointsEntry>, NoteError> &alone) {
  // The ASSERTs here leave only this function. This one has to come first, because the std::get
  // calls below would throw if one side had failed and the other had not.
  ASSERT_EQ(threaded.index(), alone.index());
  if (const auto *error = std::get_if<NoteError>(&alone)) {
    const NoteError &other = std::get<NoteError>(threaded);
    EXPECT_EQ(other.kind, error->kind);
    EXPECT_EQ(other.subject, error->subject);
    EXPECT_EQ(other.detail, error->detail);
    return;
  }
  const auto &a = std::get<std::vector<PointsEntry>>(alone);
  const auto &t = std::get<std::vector<PointsEntry>>(threaded);
  ASSERT_EQ(t.size(), a.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(t[i].page_uuid, a[i].page_uuid) << i;
    EXPECT_EQ(t[i].points_doc_uuid, a[i].points_doc_uuid) << i;
    ASSERT_EQ(t[i].strokes.size(), a[i].strokes.size()) << i;
    for (std::size_t s = 0; s < a[i].strokes.size(); ++s) {
      const auto &ap = a[i].strokes[s].points, &tp = t[i].strokes[s].points;
      ASSERT_EQ(tp.size(), ap.size());
      // Coordinates are compared exactly, without a tolerance: both sides decode the same bytes.
      for (std::size_t k = 0; k < ap.size(); ++k)
        EXPECT_TRUE(tp[k].x == ap[k].x && tp[k].y == ap[k].y) << i << ' ' << s << ' ' << k;
    }
  }
}

TEST(ThreadedEntries, ReadTheSameAsOneThreadUpToTheFirstFailingEntry) {
  const std::vector<ArchiveEntry> all = entries();
  const Bytes intact = zip(all);
  const auto whole = read_points_entries(intact, {.workers = 1});
  ASSERT_TRUE(std::holds_alternative<std::vector<PointsEntry>>(whole));
  // The points caps below are worked out from this intact reading, so they follow any change to
  // entries().
  const auto &read = std::get<std::vector<PointsEntry>>(whole);
  ASSERT_EQ(read.size(), kEntries);

  auto damaged = [&](std::initializer_list<unsigned> which) {
    Bytes archive = intact;
    for (unsigned i : which)
      damage(archive, name_of(i));
    return archive;
  };
  // The entry is shortened before zipping, so it unpacks without complaint and fails only when its
  // contents are read. That covers an error arising at a later stage than a CRC mismatch.
  std::vector<ArchiveEntry> short_entry = all;
  for (ArchiveEntry &e : short_entry)
    if (e.name == name_of(4))
      e.bytes.resize(3);
  Bytes short_then_damaged = zip(short_entry);
  damage(short_then_damaged, name_of(8));

  struct Case {
    const char *what;
    Bytes archive;
    ReadLimits limits;
    std::string failing; // the entry the error names; empty when the note reads
    std::string error;   // the whole message, when known beforehand
  };
  // Caps are one above what the leading entries need, which fixes the entry that passes them.
  // Entries 0 to 5 hold 25 strokes, or 1000 points, so a cap of 1001 lets them through and fails
  // at entry 6 with its 200 points. The last case sets the cap to the full 2160, which must still
  // read.
  const Case cases[] = {
      {"intact", intact, {}, "", ""},
      {"a stored entry damaged, and a later one", damaged({5, 9}), {}, name_of(5),
       "damaged entry n/5#points (its CRC-32 does not match)"},
      // A flipped byte of DEFLATE data fails in ways of its own.
      {"a deflated entry damaged, and a later one", damaged({6, 9}), {}, name_of(6), ""},
      {"too short to read, then a damaged entry", short_then_damaged, {}, name_of(4),
       "damaged entry n/4#points (too short to hold its stroke index offset)"},
      {"the size cap passed, then a damaged entry", damaged({9}),
       {.unpacked_bytes = unpacked_size(all, 7) + 1}, name_of(7), "over the size cap"},
      {"a damaged entry before the size cap is passed", damaged({3, 9}),
       {.unpacked_bytes = unpacked_size(all, 7) + 1}, name_of(3),
       "damaged entry n/3#points (its CRC-32 does not match)"},
      {"the points cap passed, then a damaged entry", damaged({9}),
       {.points = points_in(read, 6) + 1}, name_of(6), "over the size cap (too many points)"},
      {"exactly the points there are", intact, {.points = points_in(read, kEntries)}, "", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // The single-threaded result is checked against the expected entry first, then serves as the
    // reference for each worker count.
    ReadLimits alone_limits = c.limits;
    alone_limits.workers = 1;
    const auto alone = read_points_entries(c.archive, alone_limits);
    if (const auto *error = std::get_if<NoteError>(&alone)) {
      EXPECT_EQ(error->subject, c.failing);
      if (!c.error.empty()) {
        EXPECT_EQ(error->describe(), c.error);
      }
    } else {
      EXPECT_EQ(c.failing, "");
    }
    // 16 is more than the 12 points entries, so there are more workers than work.
    for (unsigned workers : {0u, 2u, 3u, 4u, 16u}) {
      SCOPED_TRACE(workers);
      ReadLimits limits = c.limits;
      limits.workers = workers;
      expect_same(read_points_entries(c.archive, limits), alone);
    }
  }
}

// A note large enough that the reader chooses threads of its own accord.
TEST(ThreadedEntries, ALargeNoteReadsTheSameWithTheThreadsChosen) {
  Bytes note = testing::made_up_note({8, 4, 10, 60, 8, false});
  // Guards the premise of this test: a smaller note might not lead the reader to use threads.
  ASSERT_GT(note.size(), 300'000u);
  expect_same(read_points_entries(note), read_points_entries(note, {.workers = 1}));
  damage(note, "note/" + uuid(5) + "/2#points");
  const auto alone = read_points_entries(note, {.workers = 1});
  // Also stops the test if damage() found no entry of that name, since the note would then still
  // read.
  ASSERT_TRUE(std::holds_alternative<NoteError>(alone));
  EXPECT_EQ(std::get<NoteError>(alone).subject, "note/" + uuid(5) + "/2#points");
  expect_same(read_points_entries(note), alone);
}

} // namespace
} // namespace tulondo::notes
