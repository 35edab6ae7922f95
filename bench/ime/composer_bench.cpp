// The composer's work per key, natively: words of 1 to 64 letters typed key by key and ended by
// a space, each key timed on its own. Prints the median and 99th percentile per word length,
// and the same for words typed after a long history, which must cost the same (the work follows
// the word, never what was committed before). Prints figures; never fails.
#include "composer.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

using tulondo::ime::Composer;
using tulondo::ime::KeyEvent;
using tulondo::ime::KeyKind;
using tulondo::ime::Layout;
using Clock = std::chrono::steady_clock;

// Letters of a Kikongo-like word of exactly n letters: syllables cut to length.
std::string word_of(std::size_t n, std::mt19937 &rng) {
  static const char *syllables[] = {"ba", "ka", "ntu", "mbo", "te", "nsi", "ngo", "lu", "di",
                                    "kia", "nza", "mpa", "ngi", "nke", "ntsha", "u", "e"};
  std::uniform_int_distribution<int> pick(0, sizeof syllables / sizeof *syllables - 1);
  std::string w;
  while (w.size() < n)
    w += syllables[pick(rng)];
  w.resize(n);
  return w;
}

KeyEvent character(char32_t ch) {
  KeyEvent key;
  key.kind = KeyKind::character;
  key.ch = ch;
  return key;
}

struct Figures {
  double p50, p99, max;
};

Figures figures(std::vector<double> &ns) {
  std::sort(ns.begin(), ns.end());
  auto at = [&](double q) { return ns[static_cast<std::size_t>(q * (ns.size() - 1))]; };
  return {at(0.5) / 1000, at(0.99) / 1000, ns.back() / 1000};
}

// Types `words` words of `n` letters, one key at a time; answers every key's time in ns.
std::vector<double> type_words(Composer &composer, std::size_t n, int words, std::mt19937 &rng) {
  std::vector<double> times;
  times.reserve(static_cast<std::size_t>(words) * (n + 1));
  volatile std::size_t sink = 0;
  for (int w = 0; w < words; ++w) {
    const std::string word = word_of(n, rng) + " ";
    for (char c : word) {
      const auto start = Clock::now();
      const auto reaction = composer.key(character(static_cast<unsigned char>(c)));
      sink = sink + reaction.commit.size() + composer.preedit().size() +
             composer.candidates().size();
      times.push_back(std::chrono::duration<double, std::nano>(Clock::now() - start).count());
    }
  }
  return times;
}

} // namespace

int main() {
  std::mt19937 rng(7);
  Composer composer(Layout::latin);
  type_words(composer, 8, 2000, rng); // warm up

  std::printf("composer: time per key event (µs), words typed key by key, then a space\n");
  std::printf("%8s %10s %10s %10s\n", "letters", "median", "p99", "max");
  std::vector<double> all;
  for (std::size_t n : {1, 2, 4, 8, 16, 32, 48, 64}) {
    auto times = type_words(composer, n, n <= 8 ? 4000 : 1000, rng);
    all.insert(all.end(), times.begin(), times.end());
    const Figures f = figures(times);
    std::printf("%8zu %10.2f %10.2f %10.2f\n", n, f.p50, f.p99, f.max);
  }
  const Figures whole = figures(all);
  std::printf("all 1-64   median %.2f µs, p99 %.2f µs (target p99 <= 50 µs)\n", whole.p50, whole.p99);

  // After 100,000 more words the same words cost the same.
  type_words(composer, 6, 100000, rng);
  auto later = type_words(composer, 64, 1000, rng);
  const Figures f = figures(later);
  std::printf("64 letters after 100,000 words: median %.2f µs, p99 %.2f µs\n", f.p50, f.p99);
  return 0;
}
