#include "tulondo/divide.hpp"
#include "spelling_index.hpp"
#include "tulondo/syllables.hpp"
#include "tulondo/transliterate.hpp"

#include <bitset>
#include <vector>

namespace tulondo {

namespace {

constexpr std::uint32_t kCodes = 28; // spelling codes 1-27, 0 for units in no spelling

bool is_combining_mark(char16_t u) {
  return u >= 0x300 && u <= 0x36F;
}
bool is_apostrophe(char16_t u) {
  return u == u'\'' || u == 0x2019;
}
bool is_high_surrogate(char16_t u) {
  return u >= 0xD800 && u <= 0xDBFF;
}
bool is_low_surrogate(char16_t u) {
  return u >= 0xDC00 && u <= 0xDFFF;
}

// White space as the tokeniser tells it: a unit that is an `sp` or `nl` token of its own.
bool is_white_space(char16_t u) {
  if (u >= 0xD800 && u <= 0xDFFF)
    return false;
  std::vector<Token> tokens = tokenise(std::u16string_view(&u, 1));
  return tokens.size() == 1 && (tokens[0].kind == TokenKind::sp || tokens[0].kind == TokenKind::nl);
}

// What normalisation makes of a unit that is not a combining mark: that needs nothing around it.
char16_t normalised_unit(char16_t u) {
  if (u < 0x80)
    return lower_unit(u);
  NormalisedText n = normalise(std::u16string_view(&u, 1));
  return n.text.empty() ? 0 : n.text[0];
}

// Which units stand side by side in some spelling, and which end a spelling that takes a coda.
struct SpellingNeighbours {
  std::bitset<kCodes * kCodes> adjacent;
  std::bitset<kCodes> ends_coda_spelling;
  SpellingNeighbours() {
    for (const SpellingEntry &e : syllable_table())
      for (std::size_t i = 1; i < e.spelling.size(); ++i)
        adjacent.set(spelling_code(e.spelling[i - 1]) * kCodes + spelling_code(e.spelling[i]));
    for (const SpellingEntry &e : nasal_coda_table())
      ends_coda_spelling.set(spelling_code(e.spelling.back()));
  }
};

const SpellingNeighbours &spelling_neighbours() {
  static const SpellingNeighbours n;
  return n;
}

// Kept out of line, so that the table lookup of tokenise_may_divide stays small.
[[gnu::noinline]] bool may_divide_tokens(char16_t before, char16_t after) {
  // A combining mark after a vowel is dropped into the vowel's token, and an apostrophe is a
  // break only between two letters: both look across the division.
  if (is_combining_mark(before) || is_combining_mark(after) || is_apostrophe(before) ||
      is_apostrophe(after))
    return false;
  if (is_high_surrogate(before) || is_low_surrogate(after))
    return false;
  std::uint32_t b = spelling_code(normalised_unit(before));
  std::uint32_t a = spelling_code(normalised_unit(after));
  if (!b || !a)
    return true;
  const SpellingNeighbours &n = spelling_neighbours();
  // A match across the division would hold the two units side by side.
  if (n.adjacent[b * kCodes + a])
    return false;
  // A coda, written n or m, joins the syllable before it.
  const char16_t next = normalised_unit(after);
  return !((next == u'n' || next == u'm') && n.ends_coda_spelling[b]);
}

// The rule for every pair of ASCII units, which read back asks about at every glyph it writes.
struct AsciiDivisions {
  std::bitset<128 * 128> may;
  AsciiDivisions() {
    for (char16_t b = 0; b < 128; ++b)
      for (char16_t a = 0; a < 128; ++a)
        may[b * 128 + a] = may_divide_tokens(b, a);
  }
};

} // namespace

bool tokenise_may_divide(char16_t before, char16_t after) {
  if (before < 128 && after < 128) {
    static const AsciiDivisions ascii;
    return ascii.may[before * 128 + after];
  }
  return may_divide_tokens(before, after);
}

bool read_back_may_divide(char16_t before, char16_t after) {
  // Read back may set a glyph apart from any character near it, Latin letters included, but
  // never across white space, which it copies as it is and which joins nothing.
  return is_white_space(before) || is_white_space(after);
}

} // namespace tulondo
