// The TrueType writer on a small font: directory, checksums and the format 4 cmap as FreeType
// reads them.
#include "truetype.hpp"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SFNT_NAMES_H

#include <map>
#include <string>

namespace tulondo::fontgen {
namespace {

// Tests the font writer without touching the disk: ByteWriter directly, then whole fonts that
// build_font makes from the five-glyph source in tiny_font. Some tests walk the table directory
// byte by byte, using be32 to read its big-endian fields, and the others let FreeType parse the
// same bytes, so a mistake shared by writer and test is less likely to go unseen. be32 does no
// bounds check: four bytes must exist from the given offset.
std::uint32_t be32(const std::vector<std::uint8_t> &b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) << 24 | static_cast<std::uint32_t>(b[at + 1]) << 16 |
         static_cast<std::uint32_t>(b[at + 2]) << 8 | b[at + 3];
}

TEST(ByteWriter, WritesBigEndianAndRefusesToPatchPastTheEnd) {
  ByteWriter w;
  w.u16(0x1234);
  // In two's complement -2 is 0xFFFE, so the expected bytes are FF FE.
  w.i16(-2);
  w.u32(0xA1B2C3D4);
  EXPECT_EQ(w.data(), (std::vector<std::uint8_t>{0x12, 0x34, 0xFF, 0xFE, 0xA1, 0xB2, 0xC3, 0xD4}));
  w.put_u32(4, 0x01020304);
  EXPECT_EQ(be32(w.data(), 4), 0x01020304u);
  // The buffer holds 8 bytes. A patch at 4 fills the last four, while one at 5 would need byte 8,
  // one past the end.
  EXPECT_THROW(w.put_u32(5, 0), std::out_of_range);
  EXPECT_THROW(w.put_u32(100, 0), std::out_of_range);
  EXPECT_THROW(w.tag("abc"), std::invalid_argument);
}

// The square stands on the baseline with its left edge at x0, so x0 is also the left side bearing
// that a reader should report.
GlyphOutline square(int x0, int size, int advance) {
  Contour c{{x0, 0}, {x0, size}, {x0 + size, size}, {x0 + size, 0}}; // clockwise
  return {{c}, advance};
}

// Glyph 1 has an advance but no contours, which covers the empty outline of a space. U+E002 shares
// glyph 2 with 'A', so glyph ids do not rise along with the code points. The three licence texts
// stay empty.
FontSource tiny_font() {
  FontSource src;
  src.family = "Tiny";
  src.version = "1.0";
  src.metrics = {1000, 800, -200, 100};
  src.glyphs = {square(50, 500, 600),
                {{}, 300},
                square(10, 300, 400),
                square(20, 600, 700),
                square(30, 700, 800)};
  // A run (A, B), a lone ASCII letter and two private-use code points with a gap between them.
  src.cmap = {{U' ', 1}, {U'A', 2}, {U'B', 3}, {0xE000, 4}, {0xE002, 2}};
  return src;
}

TEST(BuildFont, DirectoryAndChecksumsAreConsistent) {
  std::vector<std::uint8_t> font = build_font(tiny_font());
  ASSERT_GE(font.size(), 12u);
  std::uint32_t num_tables = font[4] << 8 | font[5];
  ASSERT_EQ(num_tables, 10u);
  std::string previous;
  for (std::uint32_t i = 0; i < num_tables; ++i) {
    // The file header takes 12 bytes and each directory record 16: tag, checksum, offset, length.
    // The third record thus starts at 44.
    std::size_t rec = 12 + 16 * i;
    std::string tag(font.begin() + static_cast<std::ptrdiff_t>(rec),
                    font.begin() + static_cast<std::ptrdiff_t>(rec + 4));
    // The comparison is strict, so it also catches a tag that appears twice; the empty starting
    // string sorts before any tag.
    EXPECT_LT(previous, tag) << "tables must be in tag order";
    previous = tag;
    std::uint32_t sum = be32(font, rec + 4), offset = be32(font, rec + 8),
                  length = be32(font, rec + 12);
    EXPECT_EQ(offset % 4, 0u) << tag;
    // Checked with ASSERT because the next line slices the font by these numbers and must not run
    // past its end.
    ASSERT_LE(offset + length, font.size()) << tag;
    std::vector<std::uint8_t> table(font.begin() + offset, font.begin() + offset + length);
    if (tag == "head")
      std::fill(table.begin() + 8, table.begin() + 12, 0); // summed without the adjustment
    EXPECT_EQ(table_checksum(table), sum) << tag;
  }
  // The format defines checkSumAdjustment as this constant minus the sum of the file with the
  // field at zero. Summing the finished file, adjustment included, must therefore give the
  // constant itself.
  EXPECT_EQ(table_checksum(font), 0xB1B0AFBAu) << "checkSumAdjustment is wrong";
}

// Tables whose length the format fixes: a reader that trusts the version number (fontTools does)
// refuses a table of any other length.
TEST(BuildFont, FixedSizeTablesHaveTheLengthOfTheirVersion) {
  std::vector<std::uint8_t> font = build_font(tiny_font());
  const std::map<std::string, std::uint32_t> expected = {
      {"head", 54}, {"hhea", 36}, {"maxp", 32}, {"OS/2", 96}, {"post", 32}};
  std::map<std::string, std::uint32_t> found;
  std::uint32_t num_tables = font[4] << 8 | font[5];
  for (std::uint32_t i = 0; i < num_tables; ++i) {
    std::size_t rec = 12 + 16 * i;
    std::string tag(font.begin() + static_cast<std::ptrdiff_t>(rec),
                    font.begin() + static_cast<std::ptrdiff_t>(rec + 4));
    // The other five tables vary in length with the font's content and are passed over. A listed
    // table that is absent leaves a gap in found, so the comparison below fails for it too.
    if (expected.count(tag))
      found[tag] = be32(font, rec + 12);
  }
  EXPECT_EQ(found, expected);
}

TEST(BuildFont, FreeTypeReadsTheCmapAndMetrics) {
  std::vector<std::uint8_t> font = build_font(tiny_font());
  FT_Library lib;
  ASSERT_EQ(FT_Init_FreeType(&lib), 0);
  FT_Face face;
  // FreeType reads from this buffer without copying it, so font has to outlive the face.
  ASSERT_EQ(FT_New_Memory_Face(lib, font.data(), static_cast<FT_Long>(font.size()), 0, &face), 0);
  EXPECT_STREQ(face->family_name, "Tiny");
  EXPECT_EQ(face->num_glyphs, 5);
  struct Case {
    char32_t cp;
    FT_UInt gid;
  };
  // The cases with glyph 0 probe the edges of the segments: 'C' just after a run, U+E001 in the
  // gap between two mapped code points, and U+FFFF, which format 4 reserves for its closing
  // segment.
  for (Case c : {Case{U' ', 1}, Case{U'A', 2}, Case{U'B', 3}, Case{U'C', 0}, Case{0xE000, 4},
                 Case{0xE001, 0}, Case{0xE002, 2}, Case{0xFFFF, 0}})
    EXPECT_EQ(FT_Get_Char_Index(face, c.cp), c.gid) << std::hex << unsigned(c.cp);
  // Without scaling, the metrics come back in font units and can be compared directly with
  // square(20, 600, 700).
  ASSERT_EQ(FT_Load_Glyph(face, 3, FT_LOAD_NO_SCALE), 0);
  EXPECT_EQ(face->glyph->metrics.horiAdvance, 700);
  EXPECT_EQ(face->glyph->outline.n_points, 4);
  EXPECT_EQ(face->glyph->metrics.horiBearingX, 20);
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
}

// Every 'name' record as FreeType reads it: (name id, text), in table order.
std::vector<std::pair<unsigned, std::u16string>>
name_records(const std::vector<std::uint8_t> &font) {
  FT_Library lib;
  // ASSERT macros return without a value, so a function that returns records has to use EXPECT.
  EXPECT_EQ(FT_Init_FreeType(&lib), 0);
  FT_Face face;
  EXPECT_EQ(FT_New_Memory_Face(lib, font.data(), static_cast<FT_Long>(font.size()), 0, &face), 0);
  std::vector<std::pair<unsigned, std::u16string>> records;
  for (FT_UInt i = 0; i < FT_Get_Sfnt_Name_Count(face); ++i) {
    FT_SfntName name;
    EXPECT_EQ(FT_Get_Sfnt_Name(face, i, &name), 0);
    EXPECT_EQ(name.platform_id, 3);
    EXPECT_EQ(name.encoding_id, 1);
    EXPECT_EQ(name.language_id, 0x0409);
    std::u16string text;
    // Each character is two bytes, high byte first: 00 54 becomes U+0054, 'T'. The k + 1 bound
    // keeps an odd last byte from being paired with one past the end.
    for (FT_UInt k = 0; k + 1 < name.string_len; k += 2)
      text += static_cast<char16_t>(name.string[k] << 8 | name.string[k + 1]);
    records.push_back({name.name_id, text});
  }
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
  return records;
}

TEST(BuildFont, NameTableCarriesTheTermsInIdOrder) {
  FontSource src = tiny_font();
  using Records = std::vector<std::pair<unsigned, std::u16string>>;
  // Family and version alone yield these six records; id 3 joins the two as "Tiny 1.0".
  const Records names = {{1, u"Tiny"}, {2, u"Regular"},     {3, u"Tiny 1.0"},
                         {4, u"Tiny"}, {5, u"Version 1.0"}, {6, u"Tiny"}};
  EXPECT_EQ(name_records(build_font(src)), names) << "no terms, no records for them";

  src.copyright = "Copyright 2026 Someone";
  src.license = "Licensed under the Tiny Licence.";
  src.license_url = "https://example.org/tiny";
  Records with_terms = names;
  with_terms.insert(with_terms.begin(), {0, u"Copyright 2026 Someone"});
  with_terms.push_back({13, u"Licensed under the Tiny Licence."});
  with_terms.push_back({14, u"https://example.org/tiny"});
  EXPECT_EQ(name_records(build_font(src)), with_terms);
}

} // namespace
} // namespace tulondo::fontgen
