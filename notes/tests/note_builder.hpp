// Small .note archives for the tests, the seed corpus and the benchmarks: points entries laid
// out as the tablet writes them and ZIP archives around them, stored, deflated (with zlib, an
// inflater other than the reader's) or with ZIP64 records.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tulondo::notes::testing {

using Bytes = std::vector<std::uint8_t>;

struct XY {
  float x, y;
};

// A 36-character UUID made from a number, so that tests can tell pages apart at a glance.
std::string uuid(unsigned n);

// One points entry: a head of 76 bytes, every stroke's data, then the stroke index and its
// offset. Records can be added raw, to point anywhere.
class PointsEntryBuilder {
public:
  explicit PointsEntryBuilder(std::string page_uuid, std::string doc_uuid = uuid(999));
  // Appends the stroke's data and its index record.
  PointsEntryBuilder &stroke(const std::vector<XY> &points);
  // An index record with any data offset and size.
  PointsEntryBuilder &raw_record(std::uint32_t data, std::uint32_t size);
  // Bytes of data with no index record pointing at them.
  PointsEntryBuilder &padding(std::size_t n);
  // The entry; the index offset is the real one unless given.
  Bytes bytes() const;
  Bytes bytes_with_index_offset(std::uint32_t index_offset) const;

private:
  Bytes data_; // from offset 0, up to the index
  std::vector<std::pair<std::uint32_t, std::uint32_t>> index_;
};

// A block of writing: one stroke per box, each a vertical then horizontal line through it.
std::vector<std::vector<XY>> box_strokes(const std::vector<std::array<float, 4>> &boxes);

struct ArchiveEntry {
  std::string name;
  Bytes bytes;
  std::uint16_t method = 8; // 0 stored, 8 deflated; any other number is written as stored
};

struct ArchiveOptions {
  bool zip64 = false; // ZIP64 end records and 64-bit sizes in every directory record
  std::string comment;
};

Bytes zip(const std::vector<ArchiveEntry> &entries, const ArchiveOptions &options = {});

// Pages of lines of handwriting-like strokes (words of 2 to 4 syllables of two strokes each),
// every stroke a wavering line of many points as a pen samples it; one entry per line.
struct MadeUpNote {
  unsigned pages = 2;
  unsigned lines = 3;  // a page
  unsigned words = 4;  // a line
  unsigned points = 40; // a stroke
  std::uint16_t method = 8;
  bool zip64 = false;
};
Bytes made_up_note(const MadeUpNote &shape);

} // namespace tulondo::notes::testing
