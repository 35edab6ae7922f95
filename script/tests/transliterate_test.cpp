#include "test_util.hpp"
#include "tulondo/syllables.hpp"
#include "tulondo/transliterate.hpp"

#include <gtest/gtest.h>

#include <cstdio>

namespace tulondo {
namespace {

using testing::chr;
using testing::u16;
using testing::u8;

// One token as "kind latin [cp] [hue] [coda]", with the code point in hex.
std::string describe(const Token &t, std::u16string_view source) {
  std::string s = std::string(token_kind_name(t.kind)) + " " + u8(token_latin(t, source));
  char buf[32];
  if (t.kind == TokenKind::zita || t.kind == TokenKind::pua) {
    std::snprintf(buf, sizeof buf, " %X", static_cast<unsigned>(t.cp));
    s += buf;
  }
  if (t.hue >= 0)
    s += " h" + std::to_string(t.hue);
  if (t.coda)
    s += " coda";
  return s;
}

std::vector<std::string> describe_all(std::u16string_view source) {
  std::vector<std::string> out;
  for (const auto &t : tokenise(source))
    out.push_back(describe(t, source));
  return out;
}

std::string cp_hex(char32_t cp) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%X", static_cast<unsigned>(cp));
  return buf;
}
std::string hex(std::u16string_view s) {
  return cp_hex(*syllable_cp(s));
}
std::string coda_hex(std::u16string_view s) {
  return cp_hex(*coda_cp(s));
}

TEST(Tokenise, Cases) {
  struct Case {
    std::u16string text;
    std::vector<std::string> tokens;
  };
  const Case cases[] = {
      {u"", {}},
      {u"Mbote", {"zita Mbo E4C7 h68", "zita te E572 h232"}},
      {u"an", {"zita a E400", "zita n E40B h68"}},
      {u"ban", {"zita ban E600 h68 coda"}},
      {u"bam", {"zita bam E600 h68 coda"}},
      {u"bannn", {"zita ban E600 h68 coda", "zita n E40B h68", "zita n E40B h68"}},
      {u"bank", {"zita ban E600 h68 coda", "zita k E408 h68"}},
      {u"banka", {"zita ba E416 h68", "zita nka " + hex(u"nka") + " h68"}},
      {u"banta", {"zita ba E416 h68", "zita nta " + hex(u"nta") + " h232"}},
      {u"bana", {"zita ba E416 h68", "zita na " + hex(u"na") + " h68"}},
      {u"ba'ba", {"zita ba E416 h68", "brk '", "zita ba E416 h68"}},
      {u"ba’ba", {"zita ba E416 h68", "brk ’", "zita ba E416 h68"}},
      {u"'ba", {"lit '", "zita ba E416 h68"}},
      {u"ba'", {"zita ba E416 h68", "lit '"}},
      {u"2'a", {"pua 2 E032", "lit '", "zita a E400"}},
      {u"café", {"zita ca E49C h68", "zita fé " + hex(u"fe") + " h190"}},
      {u"cafe\u0301", {"zita ca E49C h68", "zita fe\u0301 " + hex(u"fe") + " h190"}},
      {u"ɛlɔ", {"zita ɛ E403", "zita lɔ " + hex(u"lo") + " h190"}},
      {u"ÉLƆ", {"zita É E403", "zita LƆ " + hex(u"lo") + " h190"}},
      {u"ça", {"zita ça " + hex(u"sa") + " h190"}},
      {u"c\u0327a", {"flag c", "lit \u0327", "zita a E400"}},
      {u"\u0301a", {"lit \u0301", "zita a E400"}},
      {u"x", {"flag x"}},
      {u"h", {"flag h"}},
      {u"q", {"flag q"}},
      {u"c", {"flag c"}},
      {u"-\"/", {"lit -", "lit \"", "lit /"}},
      {u"2.5", {"pua 2 E032", "pua . 2E", "pua 5 E035"}},
      {u"a\tb", {"zita a E400", "sp space", "zita b E401 h68"}},
      {u"\r\n", {"sp space", "nl line break"}},
      {u"a\u00a0\u3000\ufeffb",
       {"zita a E400", "sp space", "sp space", "sp space", "zita b E401 h68"}},
      {u"😀", {"lit \uFFFD", "lit \uFFFD"}},
      {u"ntsham", {"zita ntsham " + coda_hex(u"ntsha") + " h190 coda"}},
      {u"tchin", {"zita tchin " + coda_hex(u"tshi") + " h190 coda"}},
      {u"\u0130", {"flag \u0130"}},
      {u"NKENGE", {"zita NKE " + hex(u"nke") + " h68", "zita NGE " + hex(u"nge") + " h232"}},
      {u"kia", {"zita kia " + hex(u"kia")}},
      {u"nsangoo",
       {"zita nsa " + hex(u"nsa") + " h190", "zita ngo " + hex(u"ngo") + " h232", "zita o E40C"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(u8(c.text));
    EXPECT_EQ(describe_all(c.text), c.tokens);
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

} // namespace
} // namespace tulondo
