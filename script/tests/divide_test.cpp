#include "test_util.hpp"
#include "tulondo/divide.hpp"
#include "tulondo/read_back.hpp"
#include "tulondo/transliterate.hpp"

#include <gtest/gtest.h>

#include <random>

namespace tulondo {
namespace {

using testing::chr;
using testing::u8;

// Tokens of the two parts, the second moved on by the length of the first.
std::vector<Token> tokens_of_parts(std::u16string_view text, std::size_t at) {
  std::vector<Token> out = tokenise(text.substr(0, at));
  for (Token t : tokenise(text.substr(at))) {
    t.at += static_cast<std::uint32_t>(at);
    t.end += static_cast<std::uint32_t>(at);
    out.push_back(t);
  }
  return out;
}

// Pieces that meet in every way the tokeniser and read back look across: codas, clusters,
// dropped accents, apostrophes, CR LF, surrogate pairs, glyphs of both blocks.
std::u16string random_text(std::mt19937 &rng, std::size_t pieces) {
  static const std::u16string kPieces[] = {
      u"b",      u"a",     u"n",      u"m",     u"k",     u"e",      u"i",     u"o",
      u"u",      u"s",     u"h",      u"t",     u"d",     u"j",      u"c",     u"x",
      u"N",      u"ɛ",     u"ɔ",      u"é",     u"\u0301", u"\u0327", u"ç",     u"İ",
      u"'",      u"\u2019", u" ",     u"\t",    u"\r",    u"\n",     u"\u00A0", u"\uFEFF",
      u",",      u".",     u"7",      u"-",     u"ß",     u"\U0001F600",     u"\uE600",
      u"\uE400", u"\uE4C7", u"\uE030", u"\uE3FF", u"nts",  u"ndj",    u"sh"};
  std::uniform_int_distribution<std::size_t> pick(0, std::size(kPieces) - 1);
  std::u16string s;
  for (std::size_t i = 0; i < pieces; ++i)
    s += kPieces[pick(rng)];
  return s;
}

TEST(Divide, EveryAllowedDivisionKeepsTheTokensAndTheReadBack) {
  std::mt19937 rng(20260101);
  std::size_t tokenise_divisions = 0, read_divisions = 0;
  for (int round = 0; round < 3000; ++round) {
    const std::u16string text = random_text(rng, 1 + round % 24);
    const std::vector<Token> whole = tokenise(text);
    const std::u16string read = read_back(text);
    for (std::size_t at = 1; at < text.size(); ++at) {
      if (tokenise_may_divide(text[at - 1], text[at])) {
        ++tokenise_divisions;
        ASSERT_EQ(tokens_of_parts(text, at), whole)
            << "tokens differ when \"" << u8(text) << "\" is divided at " << at;
      }
      if (read_back_may_divide(text[at - 1], text[at])) {
        ++read_divisions;
        ASSERT_EQ(read_back(text.substr(0, at)) + read_back(text.substr(at)), read)
            << "read back differs when \"" << u8(text) << "\" is divided at " << at;
      }
    }
  }
  // The rule must not be so strict that it never lets a text be divided.
  EXPECT_GT(tokenise_divisions, 5000u);
  EXPECT_GT(read_divisions, 5000u);
}

TEST(Divide, RefusesTheDivisionsThatWouldChangeTheResult) {
  struct Case {
    std::u16string text; // divided between the two units at `at`
    std::size_t at;
    bool tokenise, read;
  };
  const Case cases[] = {
      {u"ba ba", 3, true, true},          // after white space
      {u"ba ba", 2, true, true},          // before white space
      {u"ba,ba", 3, true, false},         // after a numeral key
      {u"bab", 2, true, false},           // a vowel, then a consonant that is no coda
      {u"ban", 2, false, false},          // the coda joins ba
      {u"bam", 2, false, false},          // written m as well
      {u"nka", 1, false, false},          // inside a cluster
      {u"bia", 2, false, false},          // inside a two-vowel syllable
      {u"e\u0301n", 1, false, false},     // the accent is dropped into e's token
      {u"e\u0301 ", 2, false, true},      // ... and so stays inside it
      {u"a'b", 1, false, false},          // an apostrophe between letters is a break
      {u"a'b", 2, false, false},          //
      {u"a\U0001F600", 2, false, false},  // inside a surrogate pair
      {u"\uE600\uE400", 1, true, false},  // ban + a reads ban'a only whole
      {u"\uE600 \uE400", 1, true, true},  // white space joins nothing
      {u"\uE600\r\n", 2, true, true},     // line ends are white space
  };
  for (const Case &c : cases) {
    EXPECT_EQ(tokenise_may_divide(c.text[c.at - 1], c.text[c.at]), c.tokenise)
        << u8(c.text) << " at " << c.at;
    EXPECT_EQ(read_back_may_divide(c.text[c.at - 1], c.text[c.at]), c.read)
        << u8(c.text) << " at " << c.at;
  }
  // The refusals are not mere caution: these divisions do change the result.
  EXPECT_NE(tokens_of_parts(u"ban", 2), tokenise(u"ban"));
  EXPECT_NE(tokens_of_parts(u"a'b", 1), tokenise(u"a'b"));
  EXPECT_NE(read_back(chr(0xE600)) + read_back(chr(0xE400)), read_back(u"\uE600\uE400"));
}

} // namespace
} // namespace tulondo
