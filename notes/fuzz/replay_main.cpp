// Runs a fuzz target (the note reader's, and the font and stroke readers' in ink/fuzz) without
// libFuzzer (for compilers without it, and for the sanitizer tests): every file of the seed folders
// as it is, then a fixed number of mutations of them from a fixed seed, so that every run tries the
// same inputs and a failure can be replayed.
//
//   PROGRAM [--runs N] [--seed S] FOLDER_OR_FILE...
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes read_file(const std::filesystem::path &path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Values that sit on the edges of the reader's arithmetic, for 16- and 32-bit fields of either
// byte order.
constexpr std::uint32_t kEdges[] = {0,          1,          3,          4,          16,
                                    19,         20,         36,         44,         76,
                                    0x7F,       0xFF,       0xFFFF,     0x7FFFFFFF, 0x80000000,
                                    0xFFFFFFFC, 0xFFFFFFFF, 0x7F800000, 0x7FC00000, 0x4B800000};

void mutate(Bytes &b, const std::vector<Bytes> &corpus, std::mt19937_64 &rng) {
  auto below = [&](std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(rng() % n); };
  const int steps = 1 + static_cast<int>(rng() % 4);
  for (int s = 0; s < steps; ++s) {
    switch (rng() % 8) {
    case 0: // flip a bit
      if (!b.empty())
        b[below(b.size())] ^= static_cast<std::uint8_t>(1u << (rng() % 8));
      break;
    case 1: // set a byte
      if (!b.empty())
        b[below(b.size())] = static_cast<std::uint8_t>(rng());
      break;
    case 2: { // an edge value, big- or little-endian, 2 or 4 bytes wide
      const std::size_t width = rng() % 2 ? 4 : 2;
      if (b.size() < width)
        break;
      const std::uint32_t v = kEdges[below(std::size(kEdges))];
      const std::size_t at = below(b.size() - width + 1);
      const bool big = rng() % 2;
      for (std::size_t i = 0; i < width; ++i) {
        const std::size_t shift = 8 * (big ? width - 1 - i : i);
        b[at + i] = static_cast<std::uint8_t>(v >> shift);
      }
      break;
    }
    case 3: // cut the end off
      b.resize(below(b.size() + 1));
      break;
    case 4: { // remove a run
      const std::size_t at = below(b.size() + 1), n = below(b.size() - at + 1);
      b.erase(b.begin() + static_cast<std::ptrdiff_t>(at),
              b.begin() + static_cast<std::ptrdiff_t>(at + n));
      break;
    }
    case 5: { // repeat a run
      if (b.empty())
        break;
      const std::size_t at = below(b.size()), n = 1 + below(std::min<std::size_t>(64, b.size() - at));
      const Bytes run(b.begin() + static_cast<std::ptrdiff_t>(at),
                      b.begin() + static_cast<std::ptrdiff_t>(at + n));
      b.insert(b.begin() + static_cast<std::ptrdiff_t>(below(b.size() + 1)), run.begin(), run.end());
      break;
    }
    case 6: { // splice with another input
      const Bytes &other = corpus[below(corpus.size())];
      const std::size_t keep = below(b.size() + 1), from = below(other.size() + 1);
      b.resize(keep);
      b.insert(b.end(), other.begin() + static_cast<std::ptrdiff_t>(from), other.end());
      break;
    }
    default: // a few random bytes
      for (std::size_t n = 1 + below(8); n > 0; --n)
        b.insert(b.begin() + static_cast<std::ptrdiff_t>(below(b.size() + 1)),
                 static_cast<std::uint8_t>(rng()));
    }
  }
}

} // namespace

int main(int argc, char **argv) {
  unsigned long long runs = 0, seed = 1;
  std::vector<Bytes> corpus;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if ((arg == "--runs" || arg == "--seed") && i + 1 < argc) {
      (arg == "--runs" ? runs : seed) = std::strtoull(argv[++i], nullptr, 10);
      continue;
    }
    const std::filesystem::path path(arg);
    if (std::filesystem::is_directory(path)) {
      std::vector<std::filesystem::path> files;
      for (const auto &f : std::filesystem::directory_iterator(path))
        if (f.is_regular_file())
          files.push_back(f.path());
      std::sort(files.begin(), files.end());
      for (const auto &f : files)
        corpus.push_back(read_file(f));
    } else if (std::filesystem::is_regular_file(path)) {
      corpus.push_back(read_file(path));
    } else {
      std::fprintf(stderr, "%s: no such file or folder: %s\n", argv[0], arg.c_str());
      return 2;
    }
  }
  if (corpus.empty()) {
    std::fprintf(stderr, "%s: no inputs\n", argv[0]);
    return 2;
  }
  for (const Bytes &b : corpus)
    LLVMFuzzerTestOneInput(b.data(), b.size());
  std::mt19937_64 rng(seed);
  for (unsigned long long r = 0; r < runs; ++r) {
    Bytes b = corpus[rng() % corpus.size()];
    mutate(b, corpus, rng);
    LLVMFuzzerTestOneInput(b.data(), b.size());
  }
  std::printf("%s: %zu inputs and %llu mutations, no failure\n", argv[0], corpus.size(), runs);
  return 0;
}
