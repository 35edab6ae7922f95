#include "test_util.hpp"
#include "tulondo/read_back.hpp"
#include "tulondo/syllables.hpp"
#include "tulondo/transliterate.hpp"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace tulondo {
namespace {

using testing::chr;
using testing::u16;
using testing::u8;

TEST(ReadBack, Cases) {
  auto coda = [](std::u16string_view s) { return chr(*coda_cp(s)); };
  auto syl = [](std::u16string_view s) { return chr(*syllable_cp(s)); };
  struct Case {
    std::u16string mandombe;
    std::string latin;
  };
  const Case cases[] = {
      {mandombe_text(u"Mbote mama, nsango nini?"), "mbote mama, nsango nini?"},
      {syl(u"cha") + syl(u"xa") + syl(u"sha"), "shashasha"},
      {syl(u"quo"), "ko"},
      {mandombe_text(u"bam"), "ban"},
      {coda(u"ba") + syl(u"a"), "ban'a"},
      {syl(u"ka") + syl(u"a"), "kaa"},
      {u"plain Latin text\n", "plain Latin text\n"},
      // A letter passed through keeps its apostrophe where it would join the glyph after it,
      // or the glyphs before it, and only there.
      {mandombe_text(u"c'a"), "c'a"},
      {mandombe_text(u"X'a"), "X'a"},
      {mandombe_text(u"q'ua"), "qu'a"},
      {mandombe_text(u"s'h'a"), "sh'a"},
      {mandombe_text(u"x'i"), "x'i"},
      {mandombe_text(u"x'ba"), "xba"},
      {mandombe_text(u"ñ'a"), "ña"},
      {chr(kNasalMark), u8(chr(kNasalMark))},
      {syl(u"ba") + u"." + syl(u"na"), "ba.na"},
      {chr(0xE035) + syl(u"a"), "5a"},
      {u"😀" + syl(u"ba"), "😀ba"},
      // Where no apostrophe can stand between the two (an accent after a vowel, an apostrophe
      // typed between a glyph and a letter), the glyph is left as it is.
      {syl(u"ka") + u"\u0301", u8(syl(u"ka") + u"\u0301")},
      {syl(u"a") + u"'c", u8(syl(u"a") + u"'c")},
      {u"c'" + syl(u"a"), u8(u"c'" + syl(u"a"))},
      {syl(u"ba") + u"'" + syl(u"ba"), u8(u"ba'" + syl(u"ba"))},
      {u"", ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.latin);
    EXPECT_EQ(u8(read_back(c.mandombe)), c.latin);
  }
}

TEST(ReadBack, ReverseMapSpellings) {
  EXPECT_EQ(reverse_spelling(0xE600), u"ban");
  EXPECT_EQ(reverse_spelling(0xE49C), u"ka");
  EXPECT_EQ(reverse_spelling(0xE555), u"sha");
  EXPECT_EQ(reverse_spelling(u'.'), u".");
  EXPECT_EQ(reverse_spelling(0xE03E), u":");
  EXPECT_EQ(reverse_spelling(kNasalMark), std::nullopt);
  EXPECT_EQ(reverse_spelling(0xE5C9), std::nullopt);
}

// Any sequence of the font's syllable, coda, numeral and punctuation glyphs, read back and
// converted forward, gives the same glyphs.
TEST(ReadBack, RoundTripsEveryGlyphSequence) {
  std::vector<char32_t> glyphs;
  for (char32_t cp = kNumeralBase; cp <= 0xE03E; ++cp)
    glyphs.push_back(cp);
  glyphs.push_back(u'.');
  for (char32_t cp = kSyllableBase; cp <= kSyllableLast; ++cp)
    glyphs.push_back(cp);
  for (char32_t cp = kCodaBase; cp <= kCodaLast; ++cp)
    glyphs.push_back(cp);

  // Every ordered pair, then random longer runs.
  for (char32_t a : glyphs) {
    for (char32_t b : glyphs) {
      std::u16string text = chr(a) + chr(b);
      ASSERT_EQ(mandombe_text(read_back(text)), text) << u8(read_back(text));
    }
  }
  std::mt19937 rng(20261220);
  std::uniform_int_distribution<std::size_t> pick(0, glyphs.size() - 1);
  for (int run = 0; run < 2000; ++run) {
    std::u16string text;
    for (int k = 0; k < 12; ++k)
      text += chr(glyphs[pick(rng)]);
    ASSERT_EQ(mandombe_text(read_back(text)), text) << u8(read_back(text));
  }
}

// Any text at all, converted, read back and converted again, gives the same glyphs: Latin with
// the letters that pass through (c h q x ç), accents, apostrophes, digits, punctuation, white
// space, letters of other scripts, characters beyond the first plane, and glyphs pasted in.
TEST(ReadBack, ConvertingTheReadBackOfAnyConvertedTextGivesTheSameGlyphs) {
  const std::u16string pieces[] = {
      u"a",        u"e",        u"i",        u"o",        u"u",        u"b",
      u"k",        u"n",        u"m",        u"s",        u"t",        u"d",
      u"l",        u"y",        u"w",        u"c",        u"h",        u"q",
      u"x",        u"C",        u"H",        u"Q",        u"X",        u"ç",
      u"Ç",        u"ss",       u"sh",       u"ch",       u"tch",      u"ts",
      u"nk",       u"nd",       u"mb",       u"ng",       u"A",        u"N",
      u"M",        u"é",        u"\u0301",   u"\u0327",   u"ɛ",        u"Ɔ",
      u"ñ",        u"\u0130",   u"ß",        u"α",        u"中",       u"'",
      u"'",        u"'",        u"’",        u"-",        u".",        u",",
      u"?",        u"\"",       u"0",        u"7",        u" ",        u" ",
      u"\t",       u"\n",       u"\r",       u"\u00a0",   u"😀",        u"\U0001D400",
      chr(0xE400), chr(0xE416), chr(0xE49C), chr(0xE600), chr(0xE035), chr(kNasalMark)};
  std::mt19937 rng(20260611);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
  std::uniform_int_distribution<int> length(1, 16);
  std::uniform_int_distribution<char32_t> any_glyph(kNumeralBase, kCodaLast);
  for (int run = 0; run < 200000; ++run) {
    std::u16string latin;
    for (int k = length(rng); k > 0; --k)
      latin += run % 4 == 0 && k % 3 == 0 ? chr(any_glyph(rng)) : pieces[pick(rng)];
    const std::u16string mandombe = mandombe_text(latin);
    const std::u16string back = read_back(mandombe);
    ASSERT_EQ(mandombe_text(back), mandombe) << "latin: " << u8(latin) << "\nread: " << u8(back);
  }
}

// The streaming read back spells most words as it meets them and hands the others to
// read_back; either way its bytes are read_back's, encoded. One scratch serves every text, as
// it serves a whole input, so what it keeps from one text must hold for the next.
TEST(ReadBack, StreamingReadBackIsReadBackInUtf8) {
  const std::u16string pieces[] = {u"a",        u"e",        u"i",        u"o",
                                   u"u",        u"ba",       u"n",        u"m",
                                   u"nk",       u"ts",       u"sh",       u"x",
                                   u"c",        u"h",        u"H",        u"Q",
                                   u"ç",        u"é",        u"5",        u".",
                                   u",",        u"?",        u"-",        u"\"",
                                   u"'",        u"’",        u"\u0301",   u" ",
                                   u" ",        u" ",        u"\n",       u"\r\n",
                                   u"\t",       u"\u00a0",   u"\u3000",   u"😀",
                                   u"α",        u"\0",       chr(0xE400), chr(0xE416),
                                   chr(0xE49C), chr(0xE600), chr(0xE035), chr(kNasalMark),
                                   chr(0xD800)};
  std::mt19937 rng(2801);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
  std::uniform_int_distribution<int> length(1, 24);
  std::uniform_int_distribution<char32_t> any_glyph(kNumeralBase, kCodaLast);
  ReadBackScratch scratch;
  auto check = [&](const std::u16string &text) {
    std::vector<char> out(kReadBackUtf8PerUnit * (text.size() + 1));
    char *end = write_read_back_utf8(text, out.data(), scratch);
    ASSERT_EQ(std::string(out.data(), static_cast<std::size_t>(end - out.data())),
              u8(read_back(text)))
        << u8(text);
  };
  for (int run = 0; run < 100000; ++run) {
    std::u16string latin;
    for (int k = length(rng); k > 0; --k)
      latin += run % 3 == 0 && k % 2 == 0 ? chr(any_glyph(rng)) : pieces[pick(rng)];
    // As typed and converted (mostly glyphs), and as it is (glyphs among anything).
    check(mandombe_text(latin));
    check(latin);
  }
  // Runs of glyphs with nowhere to divide them, longer than any the fast spelling keeps.
  for (const char16_t *spelling : {u"i", u"a", u"ban", u"nsi"}) {
    std::u16string run;
    for (int k = 0; k < 90; ++k)
      run += mandombe_text(spelling);
    check(run);
    check(run + u" " + run + chr(0xE400) + u"'" + run);
  }
  // Runs that end a few bytes past the 64th: the last spelling begins just inside the limit.
  for (int k = 55; k < 66; ++k) {
    std::u16string run;
    for (int j = 0; j < k; ++j)
      run += mandombe_text(u"i");
    check(run + mandombe_text(u"nshan") + mandombe_text(u"ntsha"));
  }
  check(u"");
}

} // namespace
} // namespace tulondo
