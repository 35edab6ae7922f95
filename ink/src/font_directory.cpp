// The font as a whole: its table directory, the tables of fixed size the reader reads (head,
// maxp, hhea, hmtx, loca), then the character map and every glyph, each checked before
// stb_truetype may be given the font.
#include "font_tables.hpp"

#include <limits>

namespace tulondo::ink::font {

// Checks a font from the outside in, returning the first fault found or the values later drawing
// needs. Reading the directory proves that each record's range lies in the file and that the seven
// required tables exist, so check_font can look them up and slice them without testing again. The
// head and maxp values come early because the em size, offset width and glyph count decide how the
// later tables are measured. Tags are compared as four characters packed high byte first, so a
// name must have at least four.
std::uint32_t tag_of(std::string_view name) {
  return (std::uint32_t(std::uint8_t(name[0])) << 24) |
         (std::uint32_t(std::uint8_t(name[1])) << 16) |
         (std::uint32_t(std::uint8_t(name[2])) << 8) | std::uint32_t(std::uint8_t(name[3]));
}

// ---- table directory ----------------------------------------------------------------------

std::variant<TableDirectory, FontError> TableDirectory::read(const ByteReader &file) {
  // stb_truetype keeps offsets in ints.
  if (file.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
    return font_error("the font file is larger than 2 GiB");
  // sfntVersion, numTables, searchRange, entrySelector, rangeShift
  if (!file.has(0, 12))
    return font_error("the font file is too short for a table directory");
  const std::uint32_t version = file.be32(0);
  // Other containers stop here, such as "OTTO" fonts with CFF outlines and "ttcf" collections.
  if (version != 0x00010000 && version != tag_of("true"))
    return font_error("not a TrueType font (unknown version tag)");
  const std::uint32_t count = file.be16(4);
  // Seven records need 7 * 16 = 112 bytes after the 12-byte header, so such a file has at least
  // 124.
  if (!file.has(12, std::uint64_t(count) * 16))
    return font_error("the font's table directory runs past the end of the file");
  TableDirectory dir;
  for (std::uint32_t i = 0; i < count; ++i) {
    // Record 2 starts at 12 + 32 = 44: its tag is at 44, offset at 52 and length at 56. The
    // checksum at 48 is not read.
    const std::uint64_t at = 12 + std::uint64_t(i) * 16;
    // tag, checksum, offset, length
    const TableRecord t{file.be32(at), file.be32(at + 8), file.be32(at + 12)};
    // This covers tables the reader has no use for too, so one bad record rejects the whole font.
    if (!file.has(t.offset, t.length))
      return font_error("a table of the font runs past the end of the file");
    dir.tables.push_back(t);
  }
  if (!file.ok())
    return font_error("the font's table directory runs past the end of the file");
  for (std::string_view name : {"cmap", "head", "hhea", "hmtx", "loca", "glyf", "maxp"}) {
    if (!dir.find(name))
      return font_error("the font has no " + std::string(name) + " table");
  }
  return dir;
}

// A linear scan, so the records need not be sorted by tag.
std::optional<TableRecord> TableDirectory::find(std::string_view name) const {
  const std::uint32_t tag = tag_of(name);
  for (const TableRecord &t : tables) {
    if (t.tag == tag)
      return t;
  }
  return std::nullopt;
}

// The character map in the result reads from `bytes`, so they must outlive it and stay in place.
std::variant<CheckedFont, FontError> check_font(std::span<const std::uint8_t> bytes) {
  const ByteReader file{bytes};
  auto read = TableDirectory::read(file);
  if (auto *bad = std::get_if<FontError>(&read))
    return *bad;
  const TableDirectory &dir = std::get<TableDirectory>(read);
  // Call this only with names the directory read insists on; any other could dereference an empty
  // optional.
  const auto table = [&](std::string_view name) {
    const TableRecord t = *dir.find(name);
    return file.slice(t.offset, t.length);
  };
  const ByteReader head = table("head"), maxp = table("maxp"), hhea = table("hhea"),
                   hmtx = table("hmtx"), loca = table("loca"), glyf = table("glyf");
  CheckedFont font;

  if (!head.has(0, HeadTable::kSize))
    return font_error("the font's head table is too short");
  font.head = {head.be16(18), head.be_i16(50)};
  if (font.head.units_per_em < kLeastUnitsPerEm || font.head.units_per_em > kMostUnitsPerEm)
    return font_error("the font's em square is " + std::to_string(font.head.units_per_em) +
                      " units; a usable one has " + std::to_string(kLeastUnitsPerEm) + " to " +
                      std::to_string(kMostUnitsPerEm));
  // The format picks the width of loca's entries, so it must be settled before loca is measured.
  if (font.head.index_to_loc_format != 0 && font.head.index_to_loc_format != 1)
    return font_error("the font's index-to-location format is " +
                      std::to_string(font.head.index_to_loc_format) + "; only 0 and 1 exist");

  if (!maxp.has(0, MaxpTable::kSize))
    return font_error("the font's maxp table is too short");
  font.maxp = {maxp.be16(4)};
  const std::uint16_t glyphs = font.maxp.num_glyphs;
  if (glyphs == 0)
    return font_error("the font has no glyphs");

  if (!hhea.has(0, HheaTable::kSize))
    return font_error("the font's hhea table is too short");
  font.hhea = {hhea.be_i16(4), hhea.be_i16(6), hhea.be16(34)};
  // Glyphs past the long metrics share the last advance and have a side bearing of their own.
  const std::uint32_t long_metrics = font.hhea.number_of_h_metrics;
  // Without a long metric there is no last advance for the remaining glyphs to share.
  if (long_metrics == 0)
    return font_error("the font's hhea table counts no metrics");
  // With 5 glyphs and 3 long metrics this is 4 * 3 + 2 * 2 = 16 bytes. With 7 long metrics only
  // the 5 glyphs count, 20 bytes; the branch also keeps the unsigned `glyphs - long_metrics` from
  // wrapping.
  const std::uint64_t metrics_size =
      long_metrics >= glyphs
          ? 4 * std::uint64_t(glyphs)
          : 4 * std::uint64_t(long_metrics) + 2 * std::uint64_t(glyphs - long_metrics);
  if (!hmtx.has(0, metrics_size))
    return font_error("the font's hmtx table is shorter than its glyphs need");

  const bool long_offsets = font.head.index_to_loc_format == 1;
  // A glyph's data ends where the next one's begins, so loca has one entry more than there are
  // glyphs: 100 glyphs take 202 bytes short or 404 long.
  if (!loca.has(0, (std::uint64_t(glyphs) + 1) * (long_offsets ? 4 : 2)))
    return font_error("the font's loca table is shorter than its glyph count");

  // Only lengths of hmtx and loca were tested so far; loca's entries are read, and its reader's
  // state tested, in check_glyphs.
  if (!file.ok() || !head.ok() || !maxp.ok() || !hhea.ok())
    return font_error("the font's tables are read past their ends");

  auto cmap = CharacterMap::read(table("cmap"), glyphs);
  if (auto *bad = std::get_if<FontError>(&cmap))
    return *bad;
  font.cmap = std::get<CharacterMap>(cmap);

  // Runs last because it relies on the loca length, offset format, glyph count and em size
  // established above.
  if (auto bad = check_glyphs(glyf, loca, long_offsets, glyphs, font.head.units_per_em))
    return *bad;
  return font;
}

} // namespace tulondo::ink::font
