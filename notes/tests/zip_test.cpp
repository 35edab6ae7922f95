// The ZIP container: what reads back, and how every kind of broken archive is turned away.
#include "note_builder.hpp"
#include "tulondo/notes/zip.hpp"

#include <gtest/gtest.h>

#include <utility>

namespace tulondo::notes {
namespace {

using testing::ArchiveEntry;
using testing::ArchiveOptions;
using testing::Bytes;
using testing::zip;

// Bytes step by 7 modulo 256, which alone would repeat every 256 bytes. The i / 251 term breaks
// that: byte 0 is 0 but byte 256 is 1, so data copied from the wrong distance does not match.
Bytes counting(std::size_t n) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i)
    b[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
  return b;
}

std::vector<ZipEntry> directory_of(const Bytes &archive) {
  auto d = read_directory(archive);
  if (auto *e = std::get_if<NoteError>(&d))
    ADD_FAILURE() << e->describe();
  // ADD_FAILURE does not stop the test, so a failed reading answers an empty list, which the
  // caller's size check then catches.
  return std::holds_alternative<NoteError>(d) ? std::vector<ZipEntry>{}
                                              : std::get<std::vector<ZipEntry>>(d);
}

TEST(Zip, UnpacksStoredDeflatedAndZip64EntriesInDirectoryOrder) {
  const Bytes big = counting(300000), empty;
  const std::vector<ArchiveEntry> entries = {
      {"a/p1#points", big, 8}, {"meta.json", counting(17), 0}, {"empty", empty, 8},
      {"p2#points", counting(5000), 0}};
  struct Case {
    const char *name;
    ArchiveOptions options;
  };
  // 65535 is the longest comment the end record's 16-bit length can state, so the search for that
  // record has to go back the full distance.
  const Case cases[] = {{"plain", {}},
                        {"zip64", {true, {}}},
                        {"long comment", {false, std::string(65535, 'c')}},
                        {"zip64 and comment", {true, "tablet export"}}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes archive = zip(entries, c.options);
    const auto dir = directory_of(archive);
    ASSERT_EQ(dir.size(), entries.size());
    // One budget serves all entries of an archive, and each unpack() takes its share from it.
    UnpackBudget budget{1 << 20};
    for (std::size_t i = 0; i < dir.size(); ++i) {
      EXPECT_EQ(dir[i].name, entries[i].name);
      EXPECT_EQ(dir[i].method, entries[i].method);
      auto bytes = unpack(archive, dir[i], budget);
      // The streamed std::get runs only when the assertion fails, so it does not throw for an
      // entry that unpacked.
      ASSERT_TRUE(std::holds_alternative<Bytes>(bytes)) << std::get<NoteError>(bytes).describe();
      EXPECT_EQ(std::get<Bytes>(bytes), entries[i].bytes) << entries[i].name;
    }
    // The charge is the unpacked size, whatever the method: 1048576 - 305017 leaves 743559, and
    // the empty entry costs nothing.
    EXPECT_EQ(budget.bytes_left, (1u << 20) - 300000 - 17 - 5000);
  }
}

// What the directory reader says about an archive that is broken in one way.
std::string directory_failure(const Bytes &archive) {
  // Success answers "read", so a broken archive that is accepted shows as a plain mismatch of
  // texts.
  auto d = read_directory(archive);
  return std::holds_alternative<NoteError>(d) ? std::get<NoteError>(d).describe() : "read";
}

// What unpacking the first entry says.
std::string unpack_failure(const Bytes &archive, std::uint64_t budget_bytes = 1 << 20) {
  auto d = read_directory(archive);
  if (auto *e = std::get_if<NoteError>(&d))
    return e->describe();
  // Only the first entry is unpacked, and at(0) throws if the directory is empty.
  UnpackBudget budget{budget_bytes};
  auto bytes = unpack(archive, std::get<std::vector<ZipEntry>>(d).at(0), budget);
  return std::holds_alternative<NoteError>(bytes) ? std::get<NoteError>(bytes).describe()
                                                  : "unpacked";
}

// Overwrites four bytes in place, lowest first: 0x00FFFFF0 becomes F0 FF FF 00. The range must
// already exist in `b`.
void put_le32(Bytes &b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i)
    b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

TEST(Zip, TurnsAwayWhatIsNotAWellFormedArchive) {
  const Bytes good = zip({{"p#points", counting(4000), 8}});
  // An end record without a comment is 22 bytes, so it begins here. The offsets added to `end`
  // below are those of its fields.
  const std::size_t end = good.size() - 22;

  EXPECT_EQ(directory_failure({}), "not an archive (no end of central directory record)");
  const std::string text = "this is a plain text file, not a ZIP archive at all";
  EXPECT_EQ(directory_failure(Bytes(text.begin(), text.end())),
            "not an archive (no end of central directory record)");

  // An end record further from the end than the longest comment is not looked for.
  Bytes trailing = good;
  // 65536 is one more than a comment can be long, which puts the end record just out of reach.
  trailing.insert(trailing.end(), 65536, 0);
  EXPECT_EQ(directory_failure(trailing), "not an archive (no end of central directory record)");

  // Cut anywhere, the archive loses its end record or the data the directory promises.
  for (std::size_t cut : {good.size() - 1, end, end - 10, good.size() / 2, std::size_t(40)})
    EXPECT_NE(directory_failure(Bytes(good.begin(), good.begin() + cut)), "read") << cut;

  Bytes outside = good;
  put_le32(outside, end + 16, 0x00FFFFF0); // the directory's offset
  EXPECT_EQ(directory_failure(outside), "not an archive (the central directory lies outside the file)");

  Bytes many = good;
  many[end + 10] = 2; // two entries, one record
  EXPECT_EQ(directory_failure(many), "not an archive (the central directory is cut short)");

  Bytes disks = good;
  // The low byte of this disk's number, which is 0 in a single-file archive.
  disks[end + 4] = 1;
  EXPECT_EQ(directory_failure(disks), "not an archive (the archive spans several disks)");

  const Bytes z64 = zip({{"p#points", counting(10), 0}}, {true, {}});
  Bytes no_locator = z64;
  // The ZIP64 locator is 20 bytes and sits directly before the end record. Changing the first
  // letter of its signature hides it while the end record stays intact.
  no_locator[z64.size() - 22 - 20] = 'X';
  EXPECT_EQ(directory_failure(no_locator), "not an archive (the ZIP64 end record locator is missing)");
}

TEST(Zip, RefusesMethodsOtherThanStoredAndDeflate) {
  for (std::uint16_t method : {1, 9, 12, 14, 93, 99}) {
    // The odd method is on the second entry, so the reader has to look beyond the first. The
    // refusal comes from reading the directory, before anything is unpacked.
    const Bytes archive = zip({{"doc.json", counting(30), 0}, {"p#points", counting(30), method}});
    EXPECT_EQ(directory_failure(archive), "unsupported method " + std::to_string(method));
  }
}

TEST(Zip, FindsDamagedEntries) {
  const Bytes stored = zip({{"p#points", counting(4000), 0}});
  Bytes flipped = stored;
  // The data is stored, so a flipped bit leaves both sizes right and only the checksum can tell.
  flipped[30 + 8 + 100] ^= 0x40; // a byte of the data, after the local header and name
  EXPECT_EQ(unpack_failure(flipped), "damaged entry p#points (its CRC-32 does not match)");

  const Bytes deflated = zip({{"p#points", counting(4000), 8}});
  // Counted back from the end: 22 bytes of end record, then the single directory record of 46
  // fixed bytes and the 8-byte name. Within that record the compressed size is at 20 and the
  // unpacked size at 24.
  const std::size_t directory = deflated.size() - 22 - 46 - 8;
  // A stated size one byte either side of what the data unpacks to; an empty one, which leaves
  // no room at all.
  const std::pair<std::uint32_t, const char *> sizes[] = {
      {3999, "damaged entry p#points (its DEFLATE data unpacks to more than its stated size)"},
      {0, "damaged entry p#points (its DEFLATE data unpacks to more than its stated size)"},
      {4001, "damaged entry p#points (its DEFLATE data unpacks to less than its stated size)"}};
  for (const auto &[size, failure] : sizes) {
    Bytes restated = deflated;
    put_le32(restated, directory + 24, size);
    EXPECT_EQ(unpack_failure(restated), failure) << size;
  }
  Bytes garbage = deflated;
  // Data begins at 38, after the 30-byte local header and the name. The first 0xFF sets both block
  // type bits, a type DEFLATE reserves, so decoding cannot start.
  for (std::size_t i = 38; i < 60; ++i)
    garbage[i] = 0xFF;
  EXPECT_NE(unpack_failure(garbage), "unpacked");
  // The stream cut where its data ends early: the directory's compressed size is believed.
  Bytes cut = deflated;
  put_le32(cut, directory + 20, 40);
  EXPECT_EQ(unpack_failure(cut), "damaged entry p#points (its DEFLATE data is damaged)");

  Bytes no_local = stored;
  // Breaks the local header's signature. The directory is untouched, so the error arises only on
  // unpacking.
  no_local[0] = 'Q';
  EXPECT_EQ(unpack_failure(no_local), "damaged entry p#points (its local header is missing)");

  Bytes encrypted = stored;
  // Offset 8 of the directory record holds the flags, whose lowest bit marks encryption. The local
  // header's flags keep their value, so the directory's copy must be the one consulted.
  encrypted[stored.size() - 22 - 46 - 8 + 8] = 1;
  EXPECT_EQ(unpack_failure(encrypted), "damaged entry p#points (it is encrypted)");
}

TEST(Zip, StopsAtTheUnpackCapBeforeTakingMemory) {
  const Bytes archive = zip({{"p#points", counting(4000), 8}});
  // The cap is inclusive: 4000 bytes fit a budget of exactly 4000, and one byte less is refused.
  EXPECT_EQ(unpack_failure(archive, 4000), "unpacked");
  EXPECT_EQ(unpack_failure(archive, 3999), "over the size cap");
  // A directory claiming an enormous size is refused on the claim alone.
  Bytes huge = zip({{"p#points", counting(10), 8}}, {true, {}});
  // From the end backwards: end record 22, ZIP64 locator 20, ZIP64 end record 56, and the
  // directory entry's extra field 28. That field is a 4-byte header and three 8-byte values, the
  // unpacked size first, so the loop writes at extra + 4.
  const std::size_t extra = huge.size() - 22 - 20 - 56 - 28;
  for (int i = 0; i < 8; ++i)
    huge[extra + 4 + i] = 0x7F;
  EXPECT_EQ(unpack_failure(huge, 256u << 20), "over the size cap");
}

TEST(Zip, Crc32MatchesTheCheckValue) {
  const std::string nine = "123456789";
  EXPECT_EQ(crc32({reinterpret_cast<const std::uint8_t *>(nine.data()), nine.size()}),
            0xCBF43926u);
  // With no input the initial value and the final inversion cancel out, giving 0. Empty entries
  // rely on this.
  EXPECT_EQ(crc32({}), 0u);
}

} // namespace
} // namespace tulondo::notes
