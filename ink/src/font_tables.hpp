// The TrueType tables the glyph reader touches, one struct per table or record over a reader that
// never reads past its bytes, each checked (`sanitize`) before stb_truetype is given the font.
// https://learn.microsoft.com/en-us/typography/opentype/spec/otff
//
// stb_truetype trusts every offset, count and glyph id it reads. So before it sees a font, every
// table it will read is checked against the file, the character map is read here rather than by
// it (its glyph ids are checked against the glyph count on every lookup), and every glyph is
// walked once as stb_truetype will walk it: its data inside the glyph table, its flags and
// coordinates inside its data, its components present, acyclic, shallow, and few, its points
// few and near the em square, so that drawing any glyph is both safe and cheap.
#pragma once

#include "tulondo/ink/byte_reader.hpp"
#include "tulondo/ink/raster.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tulondo::ink::font {

inline FontError font_error(std::string reason) {
  return FontError{std::move(reason)};
}

// Limits on what one glyph may ask of the rasteriser, which bound the time a font takes to
// draw the recogniser's 187 masks (half a second at worst, bench/ink_bench.cpp, against 4 ms
// for the shipped font). The shipped font's largest glyph has 228 points, no components, and
// reaches 1.05 em from its origin.
inline constexpr std::uint32_t kMostPoints = 1024;     // per glyph, its components' included
inline constexpr std::uint32_t kMostComponents = 1024; // component references, nested included
inline constexpr int kMostDepth = 8;                   // components of components of …
inline constexpr int kFarthestEms = 2;                 // how far a glyph's box may reach
// A usable em square, in font units (the format allows 16 to 16384).
inline constexpr int kLeastUnitsPerEm = 16;
inline constexpr int kMostUnitsPerEm = 16384;

// One entry of the table directory.
struct TableRecord {
  std::uint32_t tag = 0;    // four ASCII letters
  std::uint32_t offset = 0; // from the start of the file
  std::uint32_t length = 0;
};

std::uint32_t tag_of(std::string_view name);

// https://learn.microsoft.com/en-us/typography/opentype/spec/otff#table-directory
struct TableDirectory {
  std::vector<TableRecord> tables;

  static std::variant<TableDirectory, FontError> read(const ByteReader &file);
  // The first table of that tag, as stb_truetype finds it.
  std::optional<TableRecord> find(std::string_view name) const;
};

// https://learn.microsoft.com/en-us/typography/opentype/spec/head
struct HeadTable {
  static constexpr std::size_t kSize = 54;
  std::uint16_t units_per_em = 0;       // at 18
  std::int16_t index_to_loc_format = 0; // at 50: 0 for 16-bit offsets / 2, 1 for 32-bit offsets
};

// https://learn.microsoft.com/en-us/typography/opentype/spec/maxp
struct MaxpTable {
  static constexpr std::size_t kSize = 6; // version 0.5 is enough: only the glyph count is read
  std::uint16_t num_glyphs = 0;           // at 4
};

// https://learn.microsoft.com/en-us/typography/opentype/spec/hhea
struct HheaTable {
  static constexpr std::size_t kSize = 36;
  std::int16_t ascender = 0;             // at 4
  std::int16_t descender = 0;            // at 6
  std::uint16_t number_of_h_metrics = 0; // at 34
};

// https://learn.microsoft.com/en-us/typography/opentype/spec/cmap: the one subtable stb_truetype
// would pick (the last Unicode one), read here in one of the formats 0, 4, 6 or 12.
class CharacterMap {
public:
  static std::variant<CharacterMap, FontError> read(const ByteReader &cmap,
                                                    std::uint16_t num_glyphs);
  // The glyph of the code point, 0 when there is none or the map names a glyph the font lacks.
  int glyph_of(char32_t cp) const;

private:
  ByteReader subtable_;
  std::uint16_t format_ = 0;
  std::uint32_t count_ = 0; // segments (4), entries (6), groups (12)
  std::uint16_t num_glyphs_ = 0;
};

// Every table the reader reads, checked, with the character map read.
struct CheckedFont {
  HeadTable head;
  MaxpTable maxp;
  HheaTable hhea;
  CharacterMap cmap;
};

// Walks every glyph of the glyf table (through loca, `long_offsets` or not) as stb_truetype
// will; the first fault found.
std::optional<FontError> check_glyphs(ByteReader glyf, ByteReader loca, bool long_offsets,
                                      std::uint16_t glyphs, int units_per_em);

// Checks the whole font as described at the top; on success stb_truetype may be given it.
std::variant<CheckedFont, FontError> check_font(std::span<const std::uint8_t> bytes);

} // namespace tulondo::ink::font
