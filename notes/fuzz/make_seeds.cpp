// Writes the seed corpus of the note fuzzer: small valid notes, one of each shape the reader
// knows (stored, deflated, ZIP64, two pages, odd sizes), into the folder given.
//
//   note_make_seeds FOLDER
#include "note_builder.hpp"

#include <cstdio>
#include <fstream>
#include <string>

using namespace tulondo::notes::testing;

namespace {

Bytes entry(unsigned page, const std::vector<std::array<float, 4>> &boxes) {
  PointsEntryBuilder b(uuid(page));
  for (const auto &s : box_strokes(boxes))
    b.stroke(s);
  return b.bytes();
}

const std::vector<std::array<float, 4>> kWord = {
    {100, 100, 160, 210}, {120, 150, 150, 160}, {200, 100, 260, 200}, {400, 110, 470, 220}};

} // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: note_make_seeds FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  const auto odd = PointsEntryBuilder(uuid(9))
                       .stroke({{1, 2}, {3, 4}, {5, 9}})
                       .raw_record(76, 19)         // under one point
                       .raw_record(76, 51)         // a part of a point left over
                       .raw_record(76, 0xFFFFFFF0) // cut at the entry's end
                       .padding(5)
                       .stroke({{7, 7}});
  // An entry that ends in the middle of its page UUID.
  Bytes cut_uuids = PointsEntryBuilder(uuid(8)).bytes();
  cut_uuids.resize(30);
  cut_uuids.insert(cut_uuids.end(), {0, 0, 0, 0});
  const struct {
    const char *name;
    Bytes bytes;
  } seeds[] = {
      {"stored.note", zip({{"n/1#points", entry(1, kWord), 0}})},
      {"deflated.note", zip({{"n/1#points", entry(1, kWord), 8}, {"n/1.json", Bytes(20, '{'), 8}})},
      {"zip64.note", zip({{"n/1#points", entry(1, kWord), 8}}, {true, "zip64"})},
      {"two-pages.note", zip({{"n/2#points", entry(2, kWord), 8},
                              {"n/1#points", entry(1, {{10, 500, 60, 600}}), 0},
                              {"n/2#points", entry(2, {{50, 900, 90, 1000}}), 8}})},
      {"odd-sizes.note", zip({{"n/9#points", odd.bytes(), 0},
                              {"n/9#points", odd.bytes_with_index_offset(0xFFFFFFFF), 8},
                              {"n/8#points", cut_uuids, 0}})},
      {"no-points.note", zip({{"n/doc.json", Bytes(30, 'x'), 8}})},
  };
  for (const auto &s : seeds) {
    std::ofstream out(folder + "/" + s.name, std::ios::binary);
    out.write(reinterpret_cast<const char *>(s.bytes.data()),
              static_cast<std::streamsize>(s.bytes.size()));
    if (!out) {
      std::fprintf(stderr, "note_make_seeds: cannot write %s/%s\n", folder.c_str(), s.name);
      return 2;
    }
  }
  return 0;
}
