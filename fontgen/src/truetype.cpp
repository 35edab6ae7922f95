/*
 * Serialises glyph outlines, metrics, a character map and name strings into the bytes of a
 * TrueType font. build_font drives it all: it fills one plain struct per table, lets each write
 * its own fields in file order, then joins the results behind a table directory. The bounds of
 * each glyph feed its outline record as well as the font-wide extremes, so one helper serves both.
 * Values that outgrow a 16-bit field mostly pass through two checked conversions that throw
 * std::out_of_range, which abandons the whole build. The checksum of the complete file is patched
 * in last, since it covers everything else.
 */
#include "truetype.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <map>
#include <stdexcept>

namespace tulondo::fontgen {

namespace {

// Takes 64 bits so that a sum or difference is tested at full width before it is narrowed; 40000
// throws here instead of wrapping to -25536.
std::int16_t to_i16(std::int64_t v) {
  if (v < std::numeric_limits<std::int16_t>::min() || v > std::numeric_limits<std::int16_t>::max())
    throw std::out_of_range("value does not fit a 16-bit field");
  return static_cast<std::int16_t>(v);
}

std::uint16_t to_u16(std::int64_t v) {
  if (v < 0 || v > std::numeric_limits<std::uint16_t>::max())
    throw std::out_of_range("value does not fit an unsigned 16-bit field");
  return static_cast<std::uint16_t>(v);
}

// Simple-glyph point flags.
constexpr std::uint8_t kOnCurve = 0x01;
constexpr std::uint8_t kXShort = 0x02;
constexpr std::uint8_t kYShort = 0x04;
constexpr std::uint8_t kRepeat = 0x08;
// Has two meanings: with kXShort it says the one-byte delta is positive, without it that x is
// unchanged and no bytes are stored. The y flag works the same way.
constexpr std::uint8_t kXSameOrPositive = 0x10;
constexpr std::uint8_t kYSameOrPositive = 0x20;

// Expects at least one contour; GlyfTable::build gives blank glyphs no record at all. Flags and
// the x and y deltas are collected in one walk over the points but stored as three consecutive
// arrays, hence the separate buffers.
void write_simple_glyph(ByteWriter &w, const GlyphOutline &g) {
  GlyphBounds b = bounds_of(g);
  w.i16(to_i16(static_cast<std::int64_t>(g.contours.size())));
  w.i16(b.x_min);
  w.i16(b.y_min);
  w.i16(b.x_max);
  w.i16(b.y_max);
  // Starts at -1 because the format stores the index of the last point of each contour, not a
  // count: contours of 4 and 3 points give 3 and 6.
  std::int64_t end = -1;
  for (const Contour &c : g.contours) {
    end += static_cast<std::int64_t>(c.size());
    w.u16(to_u16(end));
  }
  w.u16(0); // no instructions

  std::vector<std::uint8_t> flags;
  ByteWriter xs, ys;
  // Never reset between contours: the first point of a contour is stored relative to the last
  // point of the one before, and the first point of the glyph relative to the origin.
  OutlinePoint prev{0, 0};
  for (const Contour &c : g.contours)
    for (const OutlinePoint &p : c) {
      std::int32_t dx = p.x - prev.x, dy = p.y - prev.y;
      std::uint8_t f = kOnCurve;
      if (dx == 0) {
        f |= kXSameOrPositive;
      } else if (std::abs(dx) <= 255) {
        // A step of -40 stores the byte 40 with kXShort alone; +40 stores the same byte and adds
        // kXSameOrPositive.
        f |= kXShort | (dx > 0 ? kXSameOrPositive : 0);
        xs.u8(static_cast<std::uint8_t>(std::abs(dx)));
      } else {
        // Neither x flag is set here, which marks a signed two-byte delta. Two coordinates that
        // each fit 16 bits can still be too far apart: from -20000 to 20000 the step is 40000 and
        // throws.
        xs.i16(to_i16(dx));
      }
      if (dy == 0) {
        f |= kYSameOrPositive;
      } else if (std::abs(dy) <= 255) {
        f |= kYShort | (dy > 0 ? kYSameOrPositive : 0);
        ys.u8(static_cast<std::uint8_t>(std::abs(dy)));
      } else {
        ys.i16(to_i16(dy));
      }
      flags.push_back(f);
      prev = p;
    }
  // Packs equal neighbouring flags: three in a row become the flag with kRepeat and then the byte
  // 2, the number of extra copies. A run stops at 256 so that this count fits a byte.
  for (std::size_t i = 0; i < flags.size();) {
    std::size_t run = 1;
    while (i + run < flags.size() && flags[i + run] == flags[i] && run < 256)
      ++run;
    if (run > 1) {
      w.u8(flags[i] | kRepeat);
      w.u8(static_cast<std::uint8_t>(run - 1));
    } else {
      w.u8(flags[i]);
    }
    i += run;
  }
  w.bytes(xs.data());
  w.bytes(ys.data());
}

// Widens byte by byte without decoding, so the input must be ASCII; a multi-byte UTF-8 sequence
// would come out as several wrong units.
std::u16string utf16(std::string_view ascii) {
  return std::u16string(ascii.begin(), ascii.end());
}

} // namespace

// A glyph without points yields all zeros, which build_font uses as the side bearing of a blank
// glyph. The first point seeds the box, so the origin is not drawn into it.
GlyphBounds bounds_of(const GlyphOutline &glyph) {
  bool any = false;
  std::int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  for (const Contour &c : glyph.contours)
    for (const OutlinePoint &p : c) {
      if (!any) {
        x0 = x1 = p.x;
        y0 = y1 = p.y;
        any = true;
      }
      x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
      x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
  return {to_i16(x0), to_i16(y0), to_i16(x1), to_i16(y1)};
}

// Produces one offset more than there are glyphs, since a glyph's length is the next offset minus
// its own. A blank glyph adds no bytes, so its offset equals the next one, which is how the format
// marks an empty outline.
GlyfTable GlyfTable::build(const std::vector<GlyphOutline> &glyphs) {
  ByteWriter w;
  GlyfTable t;
  for (const GlyphOutline &g : glyphs) {
    t.loca.push_back(static_cast<std::uint32_t>(w.size()));
    if (!g.contours.empty()) {
      write_simple_glyph(w, g);
      w.pad_to(4);
    }
  }
  t.loca.push_back(static_cast<std::uint32_t>(w.size()));
  t.glyf = w.take();
  return t;
}

void GlyfTable::write_loca(ByteWriter &w) const {
  for (std::uint32_t offset : loca)
    w.u32(offset);
}

void HeadTable::write(ByteWriter &w) const {
  w.u32(0x00010000); // version 1.0
  w.u32(0x0000CCCD); // fontRevision 0.8
  // Stays zero while the checksums are computed; build_font overwrites it at the end. Adding or
  // removing a field above would move it away from its place at byte 8.
  w.u32(0);          // checkSumAdjustment
  w.u32(0x5F0F3CF5); // magicNumber
  w.u16(0x000B);     // flags: baseline at y=0, lsb at x=0, integer scaling
  w.u16(units_per_em);
  w.i64(created);
  w.i64(modified);
  w.i16(font_bounds.x_min);
  w.i16(font_bounds.y_min);
  w.i16(font_bounds.x_max);
  w.i16(font_bounds.y_max);
  w.u16(0); // macStyle
  w.u16(8); // lowestRecPPEM
  w.i16(2); // fontDirectionHint (deprecated, fixed value)
  w.i16(1); // indexToLocFormat: long offsets
  w.i16(0); // glyphDataFormat
}

void HheaTable::write(ByteWriter &w) const {
  w.u32(0x00010000);
  w.i16(ascender);
  w.i16(descender);
  w.i16(line_gap);
  w.u16(advance_width_max);
  w.i16(min_left_side_bearing);
  w.i16(min_right_side_bearing);
  w.i16(x_max_extent);
  w.i16(1); // caretSlopeRise: upright
  w.i16(0); // caretSlopeRun
  w.i16(0); // caretOffset
  for (int i = 0; i < 4; ++i)
    w.i16(0); // reserved
  w.i16(0);   // metricDataFormat
  w.u16(number_of_h_metrics);
}

// The composite limits can be zero because write_simple_glyph is the one writer of outlines, and
// the instruction limits because it stores no instructions.
void MaxpTable::write(ByteWriter &w) const {
  w.u32(0x00010000); // version 1.0: TrueType outlines
  w.u16(num_glyphs);
  w.u16(max_points);
  w.u16(max_contours);
  w.u16(0); // maxCompositePoints
  w.u16(0); // maxCompositeContours
  w.u16(2); // maxZones: no twilight zone use, but 2 is the conventional value
  w.u16(0); // maxTwilightPoints
  w.u16(0); // maxStorage
  w.u16(0); // maxFunctionDefs
  w.u16(0); // maxInstructionDefs
  w.u16(0); // maxStackElements
  w.u16(0); // maxSizeOfInstructions
  w.u16(0); // maxComponentElements
  w.u16(0); // maxComponentDepth
}

void Os2Table::write(ByteWriter &w) const {
  w.u16(4); // version
  w.i16(avg_char_width);
  w.u16(400); // usWeightClass: regular
  w.u16(5);   // usWidthClass: medium
  w.u16(0);   // fsType: installable embedding
  // Sub- and superscript boxes at 65 % of the em, the conventional proportions.
  const std::int16_t em = 2048;
  // The product 133120 exceeds 16 bits but is computed as int; the division then truncates it to
  // 1331, which fits.
  w.i16(em * 65 / 100); // ySubscriptXSize
  w.i16(em * 60 / 100); // ySubscriptYSize
  w.i16(0);             // ySubscriptXOffset
  w.i16(em * 7 / 100);  // ySubscriptYOffset
  w.i16(em * 65 / 100); // ySuperscriptXSize
  w.i16(em * 60 / 100); // ySuperscriptYSize
  w.i16(0);             // ySuperscriptXOffset
  w.i16(em * 48 / 100); // ySuperscriptYOffset
  w.i16(102);           // yStrikeoutSize
  w.i16(530);           // yStrikeoutPosition
  w.i16(0);             // sFamilyClass: no classification
  for (int i = 0; i < 10; ++i)
    w.u8(0);       // panose: any
  w.u32(1u << 0);  // ulUnicodeRange1: Basic Latin
  // The second range word starts at bit 32, so bit 60 sits at position 60 - 32 = 28.
  w.u32(1u << 28); // ulUnicodeRange2: bit 60, Private Use Area
  w.u32(0);
  w.u32(0);
  w.tag("TLDO");                // achVendID
  w.u16((1u << 6) | (1u << 7)); // fsSelection: REGULAR, USE_TYPO_METRICS
  w.u16(first_char);
  w.u16(last_char);
  w.i16(typo_ascender);
  w.i16(typo_descender);
  w.i16(typo_line_gap);
  w.u16(win_ascent);
  w.u16(win_descent);
  w.u32(1u << 0); // ulCodePageRange1: Latin 1
  w.u32(0);
  w.i16(x_height);
  w.i16(cap_height);
  w.u16(0);  // usDefaultChar
  w.u16(32); // usBreakChar: space
  w.u16(0);  // usMaxContext: no layout features
}

void HmtxTable::write(ByteWriter &w) const {
  for (const auto &[advance, lsb] : metrics) {
    w.u16(advance);
    w.i16(lsb);
  }
}

// Needs map in ascending code point order, as nothing here sorts it and readers search the
// segments by their end.
void CmapFormat4::write(ByteWriter &w) const {
  struct Segment {
    std::uint16_t start, end, gid_start;
  };
  std::vector<Segment> segments;
  for (const auto &[cp, gid] : map) {
    // U+FFFF itself is refused too, because the closing segment below already claims it.
    if (cp >= 0xFFFF)
      throw std::out_of_range("format 4 maps the BMP only, below U+FFFF");
    auto c = static_cast<std::uint16_t>(cp);
    // Extends the segment only while code points and glyph indices both advance by one. Codes 65,
    // 66, 67 on glyphs 10, 11, 12 share a segment; 68 on glyph 20 opens a new one.
    if (!segments.empty() && segments.back().end + 1 == c &&
        segments.back().gid_start + (c - segments.back().start) == gid)
      segments.back().end = c;
    else
      segments.push_back({c, c, gid});
  }
  segments.push_back({0xFFFF, 0xFFFF, 0}); // the required last segment maps U+FFFF to glyph 0

  const auto seg_count = static_cast<std::uint16_t>(segments.size());
  // Binary-search hints for readers: 5 segments give a search range of 2 * 4 = 8, an entry
  // selector of 2 and a range shift of 10 - 8 = 2.
  const std::uint16_t search_range =
      static_cast<std::uint16_t>(2 * std::bit_floor(static_cast<unsigned>(seg_count)));
  const auto entry_selector = static_cast<std::uint16_t>(std::bit_width(search_range / 2u) - 1);

  // cmap header and the one encoding record.
  w.u16(0); // version
  w.u16(1); // numTables
  w.u16(3); // platformID: Windows
  w.u16(1); // encodingID: Unicode BMP
  // Offset of the subtable: 4 header bytes plus one 8-byte encoding record.
  w.u32(12);
  // The subtable.
  w.u16(4);
  // 14 header bytes, 2 of padding and four 2-byte arrays per segment.
  w.u16(to_u16(16 + 8 * seg_count)); // length
  w.u16(0);                          // language
  w.u16(to_u16(2 * seg_count));
  w.u16(search_range);
  w.u16(entry_selector);
  w.u16(to_u16(2 * seg_count - search_range));
  for (const Segment &s : segments)
    w.u16(s.end);
  w.u16(0); // reservedPad
  for (const Segment &s : segments)
    w.u16(s.start);
  // A reader adds the delta to the code modulo 65536. For start 0xE000 on glyph 5 it is 8197, and
  // 57344 + 8197 = 65541 wraps to 5. The closing segment gets 1, which takes 0xFFFF to 0.
  for (const Segment &s : segments)
    w.u16(static_cast<std::uint16_t>(s.gid_start - s.start)); // idDelta, modulo 65536
  for (std::size_t i = 0; i < segments.size(); ++i)
    w.u16(0); // idRangeOffset: every segment uses idDelta
}

void NameTable::write(ByteWriter &w) const {
  const auto count = static_cast<std::uint16_t>(records.size());
  w.u16(0); // format
  w.u16(count);
  // Start of the string storage, after the 6-byte header and the 12-byte records; six records give
  // 78.
  w.u16(to_u16(6 + 12 * count));
  // Counts bytes from the start of the storage, two per UTF-16 unit. The strings must follow in
  // the same order as their records, or these offsets point at the wrong text.
  std::size_t offset = 0;
  for (const auto &[id, text] : records) {
    w.u16(3);      // platformID: Windows
    w.u16(1);      // encodingID: Unicode BMP
    w.u16(0x0409); // languageID: English (United States)
    w.u16(id);
    w.u16(to_u16(static_cast<std::int64_t>(2 * text.size())));
    w.u16(to_u16(static_cast<std::int64_t>(offset)));
    offset += 2 * text.size();
  }
  for (const auto &record : records)
    for (char16_t unit : record.second)
      w.u16(unit);
}

void PostTable::write(ByteWriter &w) const {
  w.u32(0x00030000); // version 3.0
  w.u32(0);          // italicAngle
  w.i16(underline_position);
  w.i16(underline_thickness);
  w.u32(0); // isFixedPitch
  for (int i = 0; i < 4; ++i)
    w.u32(0); // memory hints
}

// A glyph's index is its position in src.glyphs; the outlines, metrics and character map all rely
// on that numbering. src.cmap must be ascending, because its ends also supply the first and last
// character.
std::vector<std::uint8_t> build_font(const FontSource &src) {
  const FontMetrics &m = src.metrics;
  GlyfTable glyf = GlyfTable::build(src.glyphs);

  HeadTable head;
  head.units_per_em = to_u16(m.units_per_em);
  // 2026-01-01T00:00:00Z in seconds since 1904-01-01: fixed, so that a build is reproducible.
  head.created = head.modified = 3850070400;

  HheaTable hhea;
  hhea.ascender = to_i16(m.ascender);
  hhea.descender = to_i16(m.descender);
  hhea.line_gap = to_i16(m.line_gap);
  // Equal to the glyph count, so hmtx holds a full advance and bearing pair for each glyph and
  // needs no trailing list of bearings.
  hhea.number_of_h_metrics = to_u16(static_cast<std::int64_t>(src.glyphs.size()));

  MaxpTable maxp;
  maxp.num_glyphs = hhea.number_of_h_metrics;

  HmtxTable hmtx;
  bool any_ink = false;
  std::int64_t advance_sum = 0, advance_count = 0;
  for (const GlyphOutline &g : src.glyphs) {
    GlyphBounds b = bounds_of(g);
    // The bearing is the left edge of the ink, which keeps the promise of the head flags that the
    // left side bearing point lies at x=0.
    hmtx.metrics.push_back({to_u16(g.advance), b.x_min});
    hhea.advance_width_max = std::max(hhea.advance_width_max, to_u16(g.advance));
    // Zero-width glyphs stay out of the average: advances 600, 0 and 1000 give 800, not 533.
    if (g.advance > 0) {
      advance_sum += g.advance;
      ++advance_count;
    }
    std::size_t points = 0;
    for (const Contour &c : g.contours)
      points += c.size();
    maxp.max_points = std::max(maxp.max_points, to_u16(static_cast<std::int64_t>(points)));
    maxp.max_contours =
        std::max(maxp.max_contours, to_u16(static_cast<std::int64_t>(g.contours.size())));
    // Blank glyphs count for advances but not for extremes, where their zero box would distort the
    // minima and maxima.
    if (g.contours.empty())
      continue;
    // Negative when ink passes the advance: 1000 - 1040 = -40.
    auto rsb = to_i16(g.advance - b.x_max);
    // The first inked glyph seeds the extremes; starting from zero would hide a smallest bearing
    // that is positive.
    if (!any_ink) {
      head.font_bounds = b;
      hhea.min_left_side_bearing = b.x_min;
      hhea.min_right_side_bearing = rsb;
      // The extent is bearing plus ink width, which reduces to x_max because the bearing equals
      // x_min.
      hhea.x_max_extent = b.x_max;
      any_ink = true;
    }
    GlyphBounds &fb = head.font_bounds;
    fb.x_min = std::min(fb.x_min, b.x_min), fb.y_min = std::min(fb.y_min, b.y_min);
    fb.x_max = std::max(fb.x_max, b.x_max), fb.y_max = std::max(fb.y_max, b.y_max);
    hhea.min_left_side_bearing = std::min(hhea.min_left_side_bearing, b.x_min);
    hhea.min_right_side_bearing = std::min(hhea.min_right_side_bearing, rsb);
    hhea.x_max_extent = std::max(hhea.x_max_extent, b.x_max);
  }

  Os2Table os2;
  os2.avg_char_width = to_i16(advance_count ? advance_sum / advance_count : 0);
  os2.typo_ascender = hhea.ascender;
  os2.typo_descender = hhea.descender;
  os2.typo_line_gap = hhea.line_gap;
  os2.win_ascent = to_u16(m.ascender);
  // Stored as a positive distance below the baseline, so the sign flips; a descender above zero
  // would throw.
  os2.win_descent = to_u16(-m.descender);
  if (!src.cmap.empty()) {
    os2.first_char = static_cast<std::uint16_t>(std::min<char32_t>(src.cmap.front().first, 0xFFFF));
    os2.last_char = static_cast<std::uint16_t>(std::min<char32_t>(src.cmap.back().first, 0xFFFF));
  }
  os2.x_height = to_i16(m.ascender * 2 / 3);
  os2.cap_height = to_i16(m.ascender * 7 / 8);

  CmapFormat4 cmap{src.cmap};
  NameTable name;
  const std::u16string family = utf16(src.family);
  name.records = {
      {1, family},                             // family
      {2, u"Regular"},                         // subfamily
      {3, family + u" " + utf16(src.version)}, // unique id
      {4, family},                             // full name
      {5, u"Version " + utf16(src.version)},   // version
      {6, family},                             // PostScript name (ASCII, no spaces)
  };
  // Readers list the records by id: the copyright goes first, the licence after the names.
  if (!src.copyright.empty())
    name.records.insert(name.records.begin(), {0, utf16(src.copyright)});
  if (!src.license.empty())
    name.records.push_back({13, utf16(src.license)});
  if (!src.license_url.empty())
    name.records.push_back({14, utf16(src.license_url)});
  PostTable post{to_i16(m.descender / 2), 100};

  std::map<std::string, std::vector<std::uint8_t>> tables; // tag order, as the directory needs
  // Each table gets its own writer, so the stored size is its true length without padding, as the
  // directory requires.
  auto emit = [&](const std::string &tag, const auto &table) {
    ByteWriter w;
    table.write(w);
    tables[tag] = w.take();
  };
  emit("head", head);
  emit("hhea", hhea);
  emit("maxp", maxp);
  emit("OS/2", os2);
  emit("hmtx", hmtx);
  emit("cmap", cmap);
  emit("name", name);
  emit("post", post);
  tables["glyf"] = glyf.glyf;
  {
    ByteWriter w;
    glyf.write_loca(w);
    tables["loca"] = w.take();
  }

  ByteWriter font;
  const auto num_tables = static_cast<std::uint16_t>(tables.size());
  // Search hints as in the character map, but for 16-byte entries: the 10 tables give 128, a
  // selector of 3 and a shift of 32.
  const auto search_range = static_cast<std::uint16_t>(16 * std::bit_floor(num_tables * 1u));
  font.u32(0x00010000); // sfnt version: TrueType outlines
  font.u16(num_tables);
  font.u16(search_range);
  font.u16(static_cast<std::uint16_t>(std::bit_width(search_range / 16u) - 1));
  font.u16(static_cast<std::uint16_t>(num_tables * 16 - search_range));
  std::size_t offset = 12 + 16 * tables.size();
  std::size_t head_offset = 0;
  for (const auto &[tag, bytes] : tables) {
    font.tag(tag);
    font.u32(table_checksum(bytes));
    font.u32(static_cast<std::uint32_t>(offset));
    font.u32(static_cast<std::uint32_t>(bytes.size()));
    if (tag == "head")
      head_offset = offset;
    // Rounds up to a multiple of 4, so the 54 bytes of head occupy 56. This must match the padding
    // in the loop below, or later offsets would miss their tables.
    offset += (bytes.size() + 3) / 4 * 4;
  }
  for (const auto &entry : tables) {
    font.bytes(entry.second);
    font.pad_to(4);
  }
  // Must come last, as the sum spans the directory and all tables with the field still zero. The
  // directory keeps the head checksum taken before the patch, as the format prescribes.
  font.put_u32(head_offset + HeadTable::kChecksumAdjustmentOffset,
               0xB1B0AFBAu - table_checksum(font.data()));
  return font.take();
}

} // namespace tulondo::fontgen
