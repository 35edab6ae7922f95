#include "json_fixture.hpp"
#include "test_util.hpp"
#include "tulondo/syllables.hpp"
#include "tulondo/transliterate.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>

namespace tulondo {
namespace {

using testing::chr;
using testing::u16;
using testing::u8;

// One token as "kind latin [cp] [hue] [coda]", with the code point in hex: the form of the
// case table that the page's wasm tests read too.
std::u16string describe(const Token &t, std::u16string_view source) {
  std::string s = std::string(token_kind_name(t.kind)) + " ";
  std::string tail;
  char buf[32];
  if (t.kind == TokenKind::zita || t.kind == TokenKind::pua) {
    std::snprintf(buf, sizeof buf, " %X", static_cast<unsigned>(t.cp));
    tail += buf;
  }
  if (t.hue >= 0)
    tail += " h" + std::to_string(t.hue);
  if (t.coda)
    tail += " coda";
  return u16(s) + token_latin(t, source) + u16(tail);
}

TEST(Tokenise, SharedCases) {
  const testing::Json cases = testing::read_fixture("tokenise-cases.json");
  ASSERT_FALSE(cases.array.empty());
  for (const testing::Json &c : cases.array) {
    SCOPED_TRACE(u8(c["name"].string));
    const std::u16string &text = c["text"].string;
    std::vector<std::u16string> expected, got;
    for (const testing::Json &t : c["tokens"].array)
      expected.push_back(t.string);
    for (const Token &t : tokenise(text))
      got.push_back(describe(t, text));
    EXPECT_EQ(got, expected);
  }
}

TEST(Tokenise, CoversTheSourceWithRisingOffsets) {
  const std::u16string text = u"Mbote mama,\r\nnsango nini? ba'ba çà ɛ\u0301 😀 x-y 2.5 bannn";
  auto tokens = tokenise(text);
  ASSERT_FALSE(tokens.empty());
  EXPECT_EQ(tokens.front().at, 0u);
  EXPECT_EQ(tokens.back().end, text.size());
  for (std::size_t i = 1; i < tokens.size(); ++i) {
    EXPECT_EQ(tokens[i].at, tokens[i - 1].end);
    EXPECT_LT(tokens[i - 1].at, tokens[i].at);
  }
}

TEST(MandombeText, JoinsGlyphs) {
  EXPECT_EQ(mandombe_text(u""), u"");
  EXPECT_EQ(mandombe_text(u"Mbote!"), chr(0xE4C7) + chr(0xE572) + chr(0xE03B));
  EXPECT_EQ(mandombe_text(u"ba'ba x\n"), chr(0xE416) + chr(0xE416) + u" x\n");
  EXPECT_EQ(mandombe_text(u"😀"), u"😀");
}

// The glyph writers draw as they tokenise, keeping no tokens; their text must be the glyphs of
// the tokens, with the carriage return of a CR LF kept where the converter asks for it.
void expect_writers_give_the_glyphs(const std::u16string &text, TokeniseScratch &scratch) {
  std::u16string expected, kept, glyphs;
  for (const Token &t : tokenise(text)) {
    expected += token_glyph(t, text);
    const bool crlf = t.kind == TokenKind::sp && text[t.at] == u'\r' && t.at + 1 < text.size() &&
                      text[t.at + 1] == u'\n';
    kept += crlf ? u"\r" : token_glyph(t, text);
  }
  mandombe_text(text, glyphs, scratch);
  ASSERT_EQ(glyphs, expected) << u8(text);
  std::string utf8(3 * text.size(), '\0');
  for (LineEnds line_ends : {LineEnds::spaced, LineEnds::kept}) {
    char *end = write_mandombe_utf8(text, utf8.data(), scratch, line_ends);
    ASSERT_EQ(std::string_view(utf8.data(), end - utf8.data()),
              u8(line_ends == LineEnds::kept ? kept : expected))
        << u8(text);
  }
}

TEST(MandombeText, WritersGiveTheGlyphsOfTheTokens) {
  static const char16_t *const kPieces[] = {
      u"b", u"a",      u"n",      u"m",   u"k",    u"e",      u"i",      u"s", u"h", u"t",
      u"c", u"x",      u"N",      u"Ɛ",   u"é",    u"\u0301", u"\u0327", u"ç", u"'", u"’",
      u" ", u"\t",     u"\r",     u"\n",  u"\r\n", u"\u00a0", u",",      u".", u"7", u"-",
      u"😀", u"\xD83D", u"\uE600", u"nts", u"ndj",  u"sh",     u"MBOTE ", u"\u212A", u"Ç",
      u"ɛ",  u"Ɔ",     u"\u0130", u"\u2019", u"ntsha", u"\u3000", u"\xDE00"};
  std::mt19937 rng(11);
  std::uniform_int_distribution<std::size_t> piece(0, std::size(kPieces) - 1), length(0, 60),
      long_length(300, 1500);
  TokeniseScratch scratch;
  // Short texts, and long ones, where the writers take other paths away from the text's end;
  // half of the long ones have no combining mark, which is drawn apart from the rest.
  for (int round = 0; round < 600; ++round) {
    std::u16string text;
    for (std::size_t n = round < 400 ? length(rng) : long_length(rng); n > 0; --n) {
      const char16_t *p = kPieces[piece(rng)];
      if (round < 500 || p[0] < 0x300 || p[0] > 0x36F)
        text += p;
    }
    expect_writers_give_the_glyphs(text, scratch);
  }
}

// The writers take the codes of ASCII text many units at a time, by arithmetic rather than the
// table: every ASCII unit, at each place of such a group, between letters that it may join or
// part, must draw as the tokens say. The texts are long enough to be written in stretches.
TEST(MandombeText, WritersGiveTheGlyphsOfEveryAsciiUnit) {
  TokeniseScratch scratch;
  for (std::size_t shift = 0; shift < 8; ++shift) {
    for (const char16_t *around : {u"n", u"Mb", u"ts"}) {
      std::u16string text(shift, u'a');
      // Four rounds: well past the length from which a text is written in stretches.
      for (int round = 0; round < 4; ++round) {
        for (char16_t u = 0; u < 0x80; ++u) {
          text += around;
          text += u;
          text += u"a ";
        }
      }
      expect_writers_give_the_glyphs(text, scratch);
    }
  }
}

TEST(Normalise, TextAndOffsets) {
  auto n = normalise(u"Ca\u0301Ɛ\u0327ç");
  EXPECT_EQ(n.text, u"cae\u0327ç");
  EXPECT_EQ(n.offsets, (std::vector<std::uint32_t>{0, 1, 3, 4, 5, 6}));
  EXPECT_EQ(normalise(u"ÁĚỘǓ").text, u"aeou");
  EXPECT_EQ(normalise(u"\u0130").text, u"\u0130");
  EXPECT_EQ(normalise(u"Å").text, u"a"); // Angstrom sign lower-cases to å, then to a
}

TEST(Normalise, LongRunsMatchTheirPieces) {
  // Runs of eight or more ASCII units take a faster path; around and after a dropped mark the
  // result must be what the pieces give on their own.
  const std::u16string ascii = u"Mbote MAMA nsango nini? ";
  const std::u16string pieces[] = {ascii, u"cafe\u0301 ", u"ÉLƆ ", u"\u00e7a\u0327 ", u"😀"};
  std::u16string text, expected;
  std::vector<std::uint32_t> offsets;
  for (int round = 0; round < 3; ++round) {
    for (const auto &piece : pieces) {
      auto n = normalise(piece);
      for (std::size_t k = 0; k < n.text.size(); ++k)
        offsets.push_back(static_cast<std::uint32_t>(text.size()) + n.offsets[k]);
      expected += n.text;
      text += piece;
    }
  }
  offsets.push_back(static_cast<std::uint32_t>(text.size()));
  auto n = normalise(text);
  EXPECT_EQ(n.text, expected);
  EXPECT_EQ(n.offsets, offsets);
  auto ascii_only = normalise(ascii + ascii);
  EXPECT_EQ(ascii_only.text, u"mbote mama nsango nini? mbote mama nsango nini? ");
  EXPECT_EQ(ascii_only.offsets.back(), 2 * ascii.size());
  // Only A to Z change, not their neighbours in ASCII.
  EXPECT_EQ(normalise(u"@AZ[`az{@AZ[`az{").text, u"@az[`az{@az[`az{");
}

TEST(Unicode, LetterCategory) {
  for (char16_t u : std::u16string_view(u"aZçɛƆ\u0130αЖあ中ʰ"))
    EXPECT_TRUE(is_letter_unit(u)) << static_cast<int>(u);
  for (char16_t u : std::u16string_view(u"0 '-\u0301\u0327\xd83d。"))
    EXPECT_FALSE(is_letter_unit(u)) << static_cast<int>(u);
}

TEST(GlideCompletion, Cases) {
  auto opts = [](std::u16string_view text) -> std::string {
    auto g = glide_completion(text);
    if (!g)
      return "none";
    std::string s = u8(g->stem) + ":";
    for (const auto &o : g->opts)
      s += " " + u8(o.key);
    return s;
  };
  EXPECT_EQ(opts(u"kabi"), "bi: bia bie bii bio biu");
  EXPECT_EQ(opts(u"mbi"), "none");
  EXPECT_EQ(opts(u"chi"), "chi: chia chie chii chio chiu");
  EXPECT_EQ(opts(u"KABI"), "bi: bia bie bii bio biu");
  EXPECT_EQ(opts(u"ku"), "ku: kua kue kuo kuu");
  EXPECT_EQ(opts(u"nshu"), "nshu: nshua nshue nshui nshuo");
  EXPECT_EQ(opts(u"a nshu"), "nshu: nshua nshue nshui nshuo");
  EXPECT_EQ(opts(u"bia"), "none");
  EXPECT_EQ(opts(u"i"), "none");
  EXPECT_EQ(opts(u""), "none");
  EXPECT_EQ(opts(u"ébi"), "bi: bia bie bii bio biu");
  EXPECT_EQ(opts(u"hi"), "none"); // h syllables have no two-vowel forms
}

// The page hands the glide check only the end of a long text: the last six units decide it (a
// stem of up to five letters and the unit before it).
TEST(GlideCompletion, DependsOnlyOnTheLastSixUnits) {
  const std::u16string pieces[] = {u"ka", u"bi", u"u", u"i", u"m", u"n", u"tch",    u"sh", u"chi",
                                   u"x",  u"'",  u" ", u"É", u"2", u"😀", u"\xd83d", u"İ"};
  std::mt19937 rng(6);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
  for (int run = 0; run < 20000; ++run) {
    std::u16string text;
    for (int k = run % 9; k >= 0; --k)
      text += pieces[pick(rng)];
    const std::size_t tail = text.size() < 6 ? text.size() : 6;
    ASSERT_EQ(glide_completion(text),
              glide_completion(std::u16string_view(text).substr(text.size() - tail)))
        << u8(text);
  }
}

} // namespace
} // namespace tulondo
