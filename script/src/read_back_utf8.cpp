// Reading back as a stream into UTF-8, for the command line and long texts: each glyph's
// spelling written straight from a table, the apostrophes decided from a small cache of runs.
#include "tulondo/read_back.hpp"
#include "spelt_range.hpp"
#include "tulondo/divide.hpp"
#include "tulondo/syllables.hpp"
#include "tulondo/transliterate.hpp"
#include "tulondo/utf.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace tulondo {

namespace {

// The glyphs as the streaming read back writes them: each spelling's bytes (every spelling is
// ASCII) in one word, so that eight are stored at once and the next spelling overwrites the rest.
struct Spelt {
  std::uint64_t bytes = 0;
  std::uint8_t size = 0;            // 0 for a code point that is no glyph
  std::uint8_t first = 0, last = 0; // its first and last byte
};

struct SpeltGlyphs {
  std::array<Spelt, kSpeltLast - kSpeltFirst + 1> by_cp{};
  // ASCII as read back writes it: a glyph's spelling (the full stop), or the character itself,
  // which converting looks at only from its own place on. An apostrophe looks at the letters
  // either side of it, and white space ends a word: neither is here.
  std::array<Spelt, 0x80> ascii{};
  std::array<bool, 0x80> ascii_white{};
  // tokenise_may_divide for two ASCII units, which is all that spellings hold, by the unit
  // before times 128 and the unit after; and a row of ones after them, for the start of a word.
  static constexpr unsigned kWordStart = 128;
  std::array<std::uint8_t, 129 * 128> divides{};

  SpeltGlyphs() {
    auto spell = [](char32_t cp, Spelt &spelt) {
      const auto spelling = reverse_spelling(cp);
      if (!spelling || spelling->size() + 1 > kReadBackUtf8PerUnit)
        return;
      char bytes[8] = {};
      for (std::size_t i = 0; i < spelling->size(); ++i) {
        if ((*spelling)[i] >= 0x80)
          return;
        bytes[i] = static_cast<char>((*spelling)[i]);
      }
      std::memcpy(&spelt.bytes, bytes, 8);
      spelt.size = static_cast<std::uint8_t>(spelling->size());
      spelt.first = static_cast<std::uint8_t>(bytes[0]);
      spelt.last = static_cast<std::uint8_t>(bytes[spelt.size - 1]);
    };
    for (char32_t cp = kSpeltFirst; cp <= kSpeltLast; ++cp)
      spell(cp, by_cp[cp - kSpeltFirst]);
    for (char16_t u = 0; u < 0x80; ++u) {
      ascii_white[u] = is_white_space_unit(u);
      if (u == u'\'' || ascii_white[u])
        continue;
      ascii[u].size = 1;
      ascii[u].bytes = u;
      ascii[u].first = ascii[u].last = static_cast<std::uint8_t>(u);
    }
    spell(u'.', ascii[u'.']);
    for (char16_t b = 0; b < 128; ++b)
      for (char16_t a = 0; a < 128; ++a)
        divides[b * 128u + a] = tokenise_may_divide(b, a);
    std::fill(divides.begin() + kWordStart * 128, divides.end(), std::uint8_t{1});
  }

  // What a unit reads back as, or none.
  const Spelt *of(char16_t u) const {
    const Spelt *spelt = nullptr;
    if (static_cast<char32_t>(u) - kSpeltFirst <= kSpeltLast - kSpeltFirst)
      spelt = &by_cp[u - kSpeltFirst];
    else if (u < 0x80)
      spelt = &ascii[u];
    return spelt && spelt->size ? spelt : nullptr;
  }
};

const SpeltGlyphs &spelt_glyphs() {
  static const SpeltGlyphs g;
  return g;
}

} // namespace

// Whether the tokens of a few spelt units begin at every place where a glyph's spelling does,
// decided once per text in a table of fixed size whose entries are replaced as others come.
struct ReadBackScratch::State {
  static constexpr std::size_t kKeyUnits = 8; // runs of more units than this are not kept
  static constexpr std::size_t kBits = 14;
  struct Entry {
    std::uint64_t units[kKeyUnits / 4]; // the run's units of text, zeros after them
    std::uint8_t size;                  // of the run in units; 0 for an entry never filled
    bool aligned;
  };
  std::vector<Entry> entries = std::vector<Entry>(std::size_t{1} << kBits, Entry{});
  TokeniseScratch tokenise;
  std::vector<Token> tokens;
  std::u16string text, fallback;

  // A run of `size` units of text, given as `units` when there are at most kKeyUnits of them,
  // was spelt as `bytes`, where `starts` has a bit for each offset at which the spelling of
  // one of them begins, bit 0 among them.
  bool aligned(const std::uint64_t (&units)[kKeyUnits / 4], std::size_t size, const char *bytes,
               std::size_t bytes_size, std::uint64_t starts) {
    if (size > kKeyUnits)
      return tokens_begin_at(bytes, bytes_size, starts);
    const std::uint64_t mixed =
        (units[0] * 0x9E3779B97F4A7C15ull ^ units[1] * 0xC2B2AE3D27D4EB4Full ^ size) *
        0xFF51AFD7ED558CCDull;
    Entry &first = entries[mixed >> (64 - kBits)];
    Entry &second = entries[mixed >> 20 & (entries.size() - 1)];
    auto holds = [&](const Entry &e) {
      return e.units[0] == units[0] && e.units[1] == units[1] && e.size == size;
    };
    if (holds(first))
      return first.aligned;
    if (holds(second))
      return second.aligned;
    Entry &free = first.size == 0 ? first : second;
    free.units[0] = units[0];
    free.units[1] = units[1];
    free.size = static_cast<std::uint8_t>(size);
    free.aligned = tokens_begin_at(bytes, bytes_size, starts);
    return free.aligned;
  }

  bool tokens_begin_at(const char *bytes, std::size_t size, std::uint64_t starts) {
    text.assign(bytes, bytes + size);
    tulondo::tokenise(text, tokens, tokenise);
    std::uint64_t begun = 0; // spellings begin in the first 64 bytes only
    for (const Token &t : tokens)
      if (t.at < 64)
        begun |= std::uint64_t{1} << t.at;
    return (starts & ~begun) == 0;
  }
};

ReadBackScratch::ReadBackScratch() : state_(std::make_unique<State>()) {}
ReadBackScratch::~ReadBackScratch() = default;
ReadBackScratch::State &ReadBackScratch::state() {
  return *state_;
}

// Read back starts afresh after every white-space unit, which it copies as it is, so each word
// reads back on its own. A word of glyphs and ASCII characters is spelt as it comes, and it
// stays so when the tokens of what was written begin where each glyph's spelling and each
// character does: then the text from any such start or any place where the text divides, up to
// the end of a glyph's spelling, converts to the glyphs of its two parts on either side of that
// spelling's start, which is the reader's test, so the reader would set nothing apart.
// Spellings meet where the text divides most of the time, and the tokens on either side of such
// a place are those of each side alone, so only the runs between such places are tokenised,
// each once per text. Any other word (one with an apostrophe to set, a glyph to leave as it
// is, a character beyond ASCII) is written again by read_back.
char *write_read_back_utf8(std::u16string_view text, char *out, ReadBackScratch &scratch) {
  const SpeltGlyphs &g = spelt_glyphs();
  ReadBackScratch::State &state = scratch.state();
  const char16_t *s = text.data();
  const std::size_t n = text.size();
  // A run of spellings with nowhere to divide longer than this is left to read_back.
  constexpr std::size_t kLongestRun = 64;
  for (std::size_t i = 0; i < n;) {
    const std::size_t word = i;
    char *const word_out = out;
    // The run of spellings that the last glyph ends: where it begins in the word's output, a
    // bit for each spelling's start in it, and its units of text.
    std::size_t run = 0;
    std::uint64_t starts = 0;
    std::size_t units = 0;
    std::uint64_t key[ReadBackScratch::State::kKeyUnits / 4] = {};
    unsigned before = SpeltGlyphs::kWordStart; // the last byte written in the word
    bool plain = true;
    for (; i < n; ++i) {
      const char16_t u = s[i];
      const Spelt *spelt = g.of(u);
      if (!spelt) {
        plain = u < 0x80 ? g.ascii_white[u] : is_white_space_unit(u);
        break;
      }
      const std::size_t at = static_cast<std::size_t>(out - word_out);
      std::memcpy(out, &spelt->bytes, 8);
      out += spelt->size;
      const bool divides = g.divides[before * 128 + spelt->first];
      before = spelt->last;
      if (divides) {
        if (units > 1 && !state.aligned(key, units, word_out + run, at - run, starts)) {
          plain = false;
          break;
        }
        run = at;
        starts = 1;
        units = 1;
        key[0] = u;
        key[1] = 0;
      } else if (at - run < kLongestRun) {
        starts |= std::uint64_t{1} << (at - run);
        if (units < ReadBackScratch::State::kKeyUnits)
          key[units / 4] |= std::uint64_t{u} << 16 * (units % 4);
        ++units;
      } else {
        plain = false;
        break;
      }
    }
    const std::size_t end = static_cast<std::size_t>(out - word_out);
    if (plain && units > 1 && !state.aligned(key, units, word_out + run, end - run, starts))
      plain = false;
    if (!plain) {
      while (i < n && !is_white_space_unit(s[i]))
        ++i;
      state.fallback = read_back(text.substr(word, i - word));
      out = encode_utf8(state.fallback, word_out);
    }
    if (i < n) {
      if (s[i] < 0x80)
        *out++ = static_cast<char>(s[i]);
      else
        out = encode_utf8(text.substr(i, 1), out);
      ++i;
    }
  }
  return out;
}

} // namespace tulondo
