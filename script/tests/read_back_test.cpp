#include "test_util.hpp"
#include "tulondo/read_back.hpp"
#include "tulondo/syllables.hpp"
#include "tulondo/transliterate.hpp"

#include <gtest/gtest.h>

#include <random>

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
      {u"x" + syl(u"a"), "xa"},
      {chr(kNasalMark), u8(chr(kNasalMark))},
      {syl(u"ba") + u"." + syl(u"na"), "ba.na"},
      {chr(0xE035) + syl(u"a"), "5a"},
      {u"😀" + syl(u"ba"), "😀ba"},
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

} // namespace
} // namespace tulondo
