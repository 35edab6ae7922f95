// Tokenise throughput on a generated Kikongo-like corpus of about 1 MB (UTF-8 bytes).
#include "tulondo/read_back.hpp"
#include "tulondo/transliterate.hpp"
#include "tulondo/utf.hpp"

#include <benchmark/benchmark.h>

#include <random>
#include <string>

namespace {

// Syllables weighted towards the common ones of running Kikongo text, with capitals, codas,
// accents, punctuation and line breaks sprinkled in.
std::string corpus(std::size_t bytes) {
  static const char *syllables[] = {
      "ba",  "ka",  "na",  "ma",  "ku",    "mu",  "ntu",  "mbo", "te", "nsi", "ngo",
      "lu",  "di",  "tu",  "ki",  "zi",    "bi",  "mi",   "le",  "ya", "wa",  "ve",
      "nda", "nki", "nza", "sa",  "si",    "lo",  "ko",   "ne",  "e",  "a",   "o",
      "i",   "u",   "kia", "dia", "ntsha", "nsh", "tchi", "sha", "fwa"};
  // The fixed seed gives the same corpus on each run with the same standard library, so timings of
  // two builds compare like with like.
  std::mt19937 rng(42);
  // The distribution includes both ends, hence the count of syllables less one as the upper bound.
  std::uniform_int_distribution<int> syl(0, sizeof syllables / sizeof *syllables - 1);
  std::uniform_int_distribution<int> len(1, 4), pct(0, 99);
  std::string out;
  // Size is tested between words only, so the text can pass `bytes` by part of a word: at most 23
  // bytes, as the longest is four five-byte syllables, a two-byte "é" and a two-byte separator.
  while (out.size() < bytes) {
    int n = len(rng);
    for (int k = 0; k < n; ++k) {
      std::string s = syllables[syl(rng)];
      // Subtracting 32 makes an ASCII capital ('k' 107 to 'K' 75); it relies on each table entry
      // starting with a lowercase ASCII letter.
      if (k == 0 && pct(rng) < 8)
        s[0] = static_cast<char>(s[0] - 32);
      out += s;
    }
    int p = pct(rng);
    if (p < 10)
      out += "n";
    else if (p < 12)
      out += "é";
    // A fresh draw keeps the separator independent of the coda: 5 % comma, 2 % full stop with line
    // break, 1 % question mark, else a space.
    p = pct(rng);
    out += p < 5 ? ", " : p < 7 ? ".\n" : p < 8 ? "? " : " ";
  }
  return out;
}

const std::u16string &text() {
  // Built on the first call and shared by the benchmarks, which call it before their timed loops.
  static const std::u16string t = std::get<std::u16string>(tulondo::utf8_to_utf16(corpus(1 << 20)));
  return t;
}

void BM_Tokenise(benchmark::State &state) {
  const auto &t = text();
  const std::size_t utf8_bytes = tulondo::utf16_to_utf8(t).size();
  std::vector<tulondo::Token> tokens;
  for (auto _ : state) {
    tulondo::tokenise(t, tokens);
    benchmark::DoNotOptimize(tokens.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * utf8_bytes));
  state.counters["tokens"] = static_cast<double>(tokens.size());
}
BENCHMARK(BM_Tokenise)->Unit(benchmark::kMillisecond);

void BM_MandombeText(benchmark::State &state) {
  const auto &t = text();
  const std::size_t utf8_bytes = tulondo::utf16_to_utf8(t).size();
  for (auto _ : state)
    benchmark::DoNotOptimize(tulondo::mandombe_text(t));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * utf8_bytes));
}
BENCHMARK(BM_MandombeText)->Unit(benchmark::kMillisecond);

void BM_ReadBack(benchmark::State &state) {
  // Converted outside the loop, so only reading back is timed; the rate counts the Mandombe text's
  // UTF-8 bytes, not the Latin's.
  const std::u16string m = tulondo::mandombe_text(text());
  const std::size_t utf8_bytes = tulondo::utf16_to_utf8(m).size();
  for (auto _ : state)
    benchmark::DoNotOptimize(tulondo::read_back(m));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * utf8_bytes));
}
BENCHMARK(BM_ReadBack)->Unit(benchmark::kMillisecond);

// The streaming read back that `tulondo-cli read` runs on each piece, as UTF-8, with its
// scratch kept from one run to the next as a worker keeps it over a whole input.
void BM_ReadBackUtf8(benchmark::State &state) {
  const std::u16string m = tulondo::mandombe_text(text());
  const std::size_t utf8_bytes = tulondo::utf16_to_utf8(m).size();
  tulondo::ReadBackScratch scratch;
  std::string out(tulondo::kReadBackUtf8PerUnit * (m.size() + 1), '\0');
  for (auto _ : state)
    benchmark::DoNotOptimize(tulondo::write_read_back_utf8(m, out.data(), scratch));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * utf8_bytes));
}
BENCHMARK(BM_ReadBackUtf8)->Unit(benchmark::kMillisecond);

// The converter as `tulondo-cli convert` runs it on each piece.
void BM_MandombeUtf8(benchmark::State &state) {
  const auto &t = text();
  const std::size_t utf8_bytes = tulondo::utf16_to_utf8(t).size();
  tulondo::TokeniseScratch scratch;
  std::string out(3 * t.size(), '\0');
  for (auto _ : state)
    benchmark::DoNotOptimize(
        tulondo::write_mandombe_utf8(t, out.data(), scratch, tulondo::LineEnds::kept));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * utf8_bytes));
}
BENCHMARK(BM_MandombeUtf8)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
