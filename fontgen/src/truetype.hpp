// A TrueType font writer: one small type per table, fields in file order, each written through
// the one ByteWriter. Format reference: https://learn.microsoft.com/typography/opentype/spec/
#pragma once

#include "byte_writer.hpp"
#include "outline.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tulondo::fontgen {

struct GlyphOutline {
  std::vector<Contour> contours;
  int advance = 0;
};

struct FontMetrics {
  int units_per_em = 0;
  int ascender = 0;
  int descender = 0; // negative, below the baseline
  int line_gap = 0;
};

struct FontSource {
  std::string family;
  std::string version; // e.g. "0.8.0"
  // The font's terms, for the 'name' table; a record is left out while its text is empty.
  std::string copyright;   // name id 0
  std::string license;     // name id 13, the licence in a sentence
  std::string license_url; // name id 14, where the licence is published
  FontMetrics metrics;
  std::vector<GlyphOutline> glyphs;                     // glyph 0 is .notdef
  std::vector<std::pair<char32_t, std::uint16_t>> cmap; // code point → glyph id, ascending
};

struct GlyphBounds {
  std::int16_t x_min = 0, y_min = 0, x_max = 0, y_max = 0;
};
GlyphBounds bounds_of(const GlyphOutline &glyph);

// 'glyf' and 'loca' (long offsets): simple glyphs, on-curve points only, no instructions.
struct GlyfTable {
  std::vector<std::uint8_t> glyf;
  std::vector<std::uint32_t> loca; // one more entry than glyphs
  static GlyfTable build(const std::vector<GlyphOutline> &glyphs);
  void write_loca(ByteWriter &w) const;
};

struct HeadTable {
  std::uint16_t units_per_em = 0;
  GlyphBounds font_bounds;  // union of all glyph boxes
  std::int64_t created = 0; // seconds since 1904-01-01, fixed so builds are reproducible
  std::int64_t modified = 0;
  void write(ByteWriter &w) const; // checkSumAdjustment written as 0, patched after assembly
  static constexpr std::size_t kChecksumAdjustmentOffset = 8;
};

struct HheaTable {
  std::int16_t ascender = 0, descender = 0, line_gap = 0;
  std::uint16_t advance_width_max = 0;
  std::int16_t min_left_side_bearing = 0, min_right_side_bearing = 0, x_max_extent = 0;
  std::uint16_t number_of_h_metrics = 0;
  void write(ByteWriter &w) const;
};

struct MaxpTable {
  std::uint16_t num_glyphs = 0, max_points = 0, max_contours = 0;
  void write(ByteWriter &w) const;
};

// OS/2 version 4: typo and win metrics both carry the font's vertical metrics, and
// USE_TYPO_METRICS says which to use for line spacing.
struct Os2Table {
  std::int16_t avg_char_width = 0;
  std::int16_t typo_ascender = 0, typo_descender = 0, typo_line_gap = 0;
  std::uint16_t win_ascent = 0, win_descent = 0;
  std::uint16_t first_char = 0, last_char = 0;
  std::int16_t x_height = 0, cap_height = 0;
  void write(ByteWriter &w) const;
};

struct HmtxTable {
  std::vector<std::pair<std::uint16_t, std::int16_t>> metrics; // advance, left side bearing
  void write(ByteWriter &w) const;
};

// 'cmap' with one subtable: platform 3 (Windows), encoding 1 (Unicode BMP), format 4.
struct CmapFormat4 {
  std::vector<std::pair<char32_t, std::uint16_t>> map; // ascending, all in the BMP
  void write(ByteWriter &w) const;
};

// 'name': Windows Unicode records, English (United States).
struct NameTable {
  std::vector<std::pair<std::uint16_t, std::u16string>> records; // name id, text; ascending ids
  void write(ByteWriter &w) const;
};

// 'post' version 3: no glyph names.
struct PostTable {
  std::int16_t underline_position = 0, underline_thickness = 0;
  void write(ByteWriter &w) const;
};

// The whole font file, tables in tag order with a correct directory and checksums.
std::vector<std::uint8_t> build_font(const FontSource &source);

} // namespace tulondo::fontgen
