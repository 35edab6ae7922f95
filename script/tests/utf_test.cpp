/*
 * Checks the UTF-8 and UTF-16 conversions against literal byte sequences: the strict decoder, the
 * measure of a sequence cut off at the end of the input, and the encoder. Rows that decode are
 * also encoded again, so the two directions check each other.
 */
#include "tulondo/utf.hpp"

#include <gtest/gtest.h>

namespace tulondo {
namespace {

TEST(Utf8, DecodesStrictlyAndReportsTheFirstBadSequence) {
  struct Case {
    std::string bytes;
    std::u16string text; // decoded text, or the text before the fault
    std::size_t fault;   // byte offset, npos when the bytes are valid
    std::string reason;
  };
  const std::size_t ok = std::string::npos;
  // A fault's offset is that of the sequence's first byte, not of the byte that breaks it: in
  // "a\xe2\x82z" the z at 3 ends the sequence too early, but the fault is 1.
  const Case cases[] = {
      {"", u"", ok, ""},
      {"plain ASCII, longer than eight bytes", u"plain ASCII, longer than eight bytes", ok, ""},
      {"caf\xc3\xa9 \xe2\x80\x99 \xee\x80\xb0", u"café ’ \uE030", ok, ""},
      {"\xf0\x9f\x98\x80!", u"\U0001F600!", ok, ""},
      {"abcdefgh\xff", u"abcdefgh", 8, "invalid lead byte"},
      {"ab\x80", u"ab", 2, "unexpected continuation byte"},
      {"abc\xc3", u"abc", 3, "truncated sequence"},
      {"a\xe2\x82z", u"a", 1, "truncated sequence"},
      {"\xc0\xaf", u"", 0, "overlong encoding"},
      {"x\xed\xa0\x80", u"x", 1, "encoded surrogate"},
      {"\xf4\x90\x80\x80", u"", 0, "code point above U+10FFFF"},
      // Runs of three-byte glyphs and single spaces, and faults among them.
      {"\xee\x90\x80 \xee\x90\x96\xee\x90\x80 \xef\xbf\xbf\xe0\xa0\x80 ",
       u"\uE400 \uE416\uE400 \uFFFF\u0800 ", ok, ""},
      {"\xee\x90\x80\xee\x90\x80\xe0\x9f\xbf\xee\x90\x80", u"\uE400\uE400", 6, "overlong encoding"},
      {"\xee\x90\x80 \xed\xbf\xbf\xee\x90\x80", u"\uE400 ", 4, "encoded surrogate"},
      {"\xee\x90\x80\xee\x90\xee\x90\x80", u"\uE400", 3, "truncated sequence"},
      {"\xee\x90\x80\xee\x90\x80\xee\x90", u"\uE400\uE400", 6, "truncated sequence"},
      {"\xee\x90\x80 \xa0\xee\x90\x80", u"\uE400 ", 4, "unexpected continuation byte"},
  };
  for (const Case &c : cases) {
    // Starting with text in the output shows that the decoder appends, and that on a fault it
    // keeps both this text and what it decoded before the fault.
    std::u16string out = u"kept ";
    auto error = append_utf8_as_utf16(c.bytes, out);
    EXPECT_EQ(out, u"kept " + c.text) << c.bytes;
    if (c.fault == ok) {
      EXPECT_FALSE(error) << c.bytes;
      EXPECT_EQ(utf16_to_utf8(c.text), c.bytes) << "round trip";
    } else {
      // Must be an ASSERT: the lines below dereference the error.
      ASSERT_TRUE(error) << c.bytes;
      EXPECT_EQ(error->offset, c.fault) << c.bytes;
      EXPECT_EQ(error->reason, c.reason) << c.bytes;
    }
  }
}

TEST(Utf8, FindsTheUnfinishedSequenceAtTheEnd) {
  struct Case {
    std::string bytes;
    std::size_t tail;
  };
  // Only a tail that more bytes could complete counts: \xe2\x82 gives 2, while \xff and
  // continuation bytes without a lead give 0.
  for (const Case &c : {Case{"", 0}, Case{"ab", 0}, Case{"a\xc3", 1}, Case{"a\xc3\xa9", 0},
                        Case{"\xe2\x82", 2}, Case{"\xe2\x82\xac", 0}, Case{"\xf0\x9f\x98", 3},
                        Case{"\xf0\x9f\x98\x80", 0}, Case{"a\xff", 0}, Case{"\x80\x80\x80", 0}})
    EXPECT_EQ(utf8_unfinished_tail(c.bytes), c.tail) << c.bytes.size() << " bytes";
}

TEST(Utf16, EncodesPairsAndReplacesLoneSurrogates) {
  std::string out = "kept ";
  append_utf16_as_utf8(u"a\u00e9\uE4C7\U0001F600", out);
  EXPECT_EQ(out, "kept a\xc3\xa9\xee\x93\x87\xf0\x9f\x98\x80");
  // No terminator here, so the view needs its explicit length of 4.
  const char16_t lone[] = {u'a', 0xD83D, u'b', 0xDE00};
  // The literal is split because b is a hex digit and would otherwise extend the \xbd escape.
  EXPECT_EQ(utf16_to_utf8(std::u16string_view(lone, 4)), "a\xef\xbf\xbd"
                                                         "b\xef\xbf\xbd");
}

} // namespace
} // namespace tulondo
