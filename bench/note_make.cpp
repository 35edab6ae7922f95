// Writes a made-up .note file of the size asked for, for the note reader's benchmarks and the
// page's tests: pages of lines of handwriting-like strokes (a few syllables a word, a few words a
// line), every stroke a wavering line of many points as a pen would sample it.
//
//   note_make FILE [--pages N] [--lines N] [--words N] [--points N] [--stored] [--zip64]
#include "note_builder.hpp"

#include <cstdio>
#include <cstdlib>
#include <fstream>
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
  const Bytes archive = made_up_note({pages, lines, words, points, method, zip64});
  std::ofstream out(argv[1], std::ios::binary);
  out.write(reinterpret_cast<const char *>(archive.data()),
            static_cast<std::streamsize>(archive.size()));
  if (!out) {
    std::fprintf(stderr, "note_make: cannot write %s\n", argv[1]);
    return 2;
  }
  return 0;
}
