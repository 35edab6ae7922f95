// Writes a made-up .note file of the size asked for, for the note reader's benchmarks and the
// page's tests: pages of lines of handwriting-like strokes (a few syllables a word, a few words a
// line), every stroke a wavering line of many points as a pen would sample it.
//
//   note_make FILE [--pages N] [--lines N] [--words N] [--points N] [--stored] [--zip64]
#include "note_builder.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

using namespace tulondo::notes::testing;

int main(int argc, char **argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: note_make FILE [--pages N] [--lines N] [--words N] "
                         "[--points N] [--stored] [--zip64]\n");
    return 2;
  }
  unsigned pages = 2, lines = 3, words = 4, points = 40;
  std::uint16_t method = 8;
  bool zip64 = false;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    unsigned *value = a == "--pages"   ? &pages
                      : a == "--lines" ? &lines
                      : a == "--words" ? &words
                      : a == "--points" ? &points
                                        : nullptr;
    if (value && i + 1 < argc)
      *value = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
    else if (a == "--stored")
      method = 0;
    else if (a == "--zip64")
      zip64 = true;
    else {
      std::fprintf(stderr, "note_make: unknown argument %s\n", a.c_str());
      return 2;
    }
  }
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> wobble(-2, 2);
  std::vector<ArchiveEntry> entries;
  const float height = 110;
  for (unsigned p = 0; p < pages; ++p) {
    // One entry per line, as a tablet keeps a layer of strokes per entry.
    for (unsigned l = 0; l < lines; ++l) {
      PointsEntryBuilder b(uuid(p + 1));
      float x = 100;
      const float y = 200 + l * 2.5f * height;
      for (unsigned w = 0; w < words; ++w) {
        for (unsigned s = 0; s < 2 + (w % 3); ++s) {
          // A syllable of two strokes: a tall one and a short one beside it.
          for (unsigned k = 0; k < 2; ++k) {
            std::vector<XY> stroke;
            const float top = y + (k ? 0.4f * height : 0), bottom = y + height;
            const float left = x + (k ? 0.45f * height : 0);
            for (unsigned i = 0; i < points; ++i) {
              const float t = points > 1 ? float(i) / float(points - 1) : 0;
              stroke.push_back({left + 0.3f * height * std::sin(3 * t) + wobble(rng),
                                top + (bottom - top) * t + wobble(rng)});
            }
            b.stroke(stroke);
          }
          x += 1.4f * height;
        }
        x += 1.2f * height;
      }
      entries.push_back({"note/" + uuid(p + 1) + "/" + std::to_string(l) + "#points", b.bytes(),
                         method});
    }
    entries.push_back({"note/" + uuid(p + 1) + ".json", Bytes(64, '{'), 8});
  }
  const Bytes archive = zip(entries, {zip64, {}});
  std::ofstream out(argv[1], std::ios::binary);
  out.write(reinterpret_cast<const char *>(archive.data()),
            static_cast<std::streamsize>(archive.size()));
  if (!out) {
    std::fprintf(stderr, "note_make: cannot write %s\n", argv[1]);
    return 2;
  }
  return 0;
}
