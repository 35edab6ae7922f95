// The font's character map: the one Unicode subtable stb_truetype would pick, checked once and
// then read here for every lookup.
#include "font_tables.hpp"

namespace tulondo::ink::font {

namespace {

// The cmap header and its encoding records.
struct CmapHeader {
  static constexpr std::uint64_t kSize = 4;       // version, numTables
  static constexpr std::uint64_t kRecordSize = 8; // platformID, encodingID, subtableOffset
};

// Format 4 (segments of the Basic Multilingual Plane), from the subtable's start.
struct CmapFormat4 {
  static constexpr std::uint64_t kSegCountX2 = 6;
  static constexpr std::uint64_t kEndCodes = 14;
  static std::uint64_t start_codes(std::uint32_t segs) { return 16 + 2 * std::uint64_t(segs); }
  static std::uint64_t id_deltas(std::uint32_t segs) { return 16 + 4 * std::uint64_t(segs); }
  static std::uint64_t id_range_offsets(std::uint32_t segs) { return 16 + 6 * std::uint64_t(segs); }
  static std::uint64_t size(std::uint32_t segs) { return 16 + 8 * std::uint64_t(segs); }
};

// Format 6 (one trimmed run of code points).
struct CmapFormat6 {
  static constexpr std::uint64_t kFirstCode = 6;
  static constexpr std::uint64_t kEntryCount = 8;
  static constexpr std::uint64_t kGlyphIds = 10;
};

// Format 12 (groups of consecutive code points over all planes).
struct CmapFormat12 {
  static constexpr std::uint64_t kNumGroups = 12;
  static constexpr std::uint64_t kGroups = 16;
  static constexpr std::uint64_t kGroupSize = 12; // startCharCode, endCharCode, startGlyphID
};

// Format 0 (one byte per code point below 256).
struct CmapFormat0 {
  static constexpr std::uint64_t kGlyphIds = 6;
  static constexpr std::uint64_t kSize = 6 + 256;
};

} // namespace

std::variant<CharacterMap, FontError> CharacterMap::read(const ByteReader &cmap,
                                                         std::uint16_t num_glyphs) {
  if (!cmap.has(0, CmapHeader::kSize))
    return font_error("the font's cmap table is too short for its header");
  const std::uint32_t records = cmap.be16(2);
  if (!cmap.has(CmapHeader::kSize, std::uint64_t(records) * CmapHeader::kRecordSize))
    return font_error("the font's cmap records run past its cmap table");
  // The last Unicode subtable, as stb_truetype chooses: Windows Unicode BMP or full repertoire,
  // or any of the Unicode platform.
  std::optional<std::uint32_t> offset;
  for (std::uint32_t i = 0; i < records; ++i) {
    const std::uint64_t at = CmapHeader::kSize + std::uint64_t(i) * CmapHeader::kRecordSize;
    const std::uint16_t platform = cmap.be16(at), encoding = cmap.be16(at + 2);
    if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10)))
      offset = cmap.be32(at + 4);
  }
  if (!offset)
    return font_error("the font has no Unicode character map");
  if (!cmap.has(*offset, 2))
    return font_error("the font's character map lies outside its cmap table");
  CharacterMap map;
  // The subtable reaches at most to the end of cmap; its own length fields are often wrong.
  map.subtable_ = cmap.slice(*offset, cmap.size() - *offset);
  map.num_glyphs_ = num_glyphs;
  const ByteReader &s = map.subtable_;
  map.format_ = s.be16(0);
  const auto runs_past = [&] {
    return font_error("the font's character map (format " + std::to_string(map.format_) +
                      ") runs past its cmap table");
  };
  // What every format's checks found, unless a read reached past the table all the same.
  const auto checked = [&]() -> std::variant<CharacterMap, FontError> {
    if (!cmap.ok() || !s.ok())
      return runs_past();
    return map;
  };
  switch (map.format_) {
  case 0:
    if (!s.has(0, CmapFormat0::kSize))
      return runs_past();
    return checked();
  case 4: {
    const std::uint16_t seg_count_x2 = s.be16(CmapFormat4::kSegCountX2);
    if (seg_count_x2 == 0 || seg_count_x2 % 2 != 0)
      return font_error("the font's character map has an odd or empty segment count");
    map.count_ = seg_count_x2 / 2u;
    if (!s.has(0, CmapFormat4::size(map.count_)))
      return runs_past();
    // Segments are looked up by halving, so they must be in order and apart.
    std::int64_t last_end = -1;
    for (std::uint32_t i = 0; i < map.count_; ++i) {
      const std::uint16_t end = s.be16(CmapFormat4::kEndCodes + 2 * i);
      const std::uint16_t start = s.be16(CmapFormat4::start_codes(map.count_) + 2 * i);
      if (start > end || start <= last_end)
        return font_error("the font's character map segments are out of order");
      last_end = end;
    }
    return checked();
  }
  case 6: {
    map.count_ = s.be16(CmapFormat6::kEntryCount);
    if (!s.has(CmapFormat6::kGlyphIds, 2 * std::uint64_t(map.count_)))
      return runs_past();
    return checked();
  }
  case 12: {
    map.count_ = s.be32(CmapFormat12::kNumGroups);
    if (!s.has(CmapFormat12::kGroups, std::uint64_t(map.count_) * CmapFormat12::kGroupSize))
      return runs_past();
    std::int64_t last_end = -1;
    for (std::uint32_t i = 0; i < map.count_; ++i) {
      const std::uint64_t at = CmapFormat12::kGroups + std::uint64_t(i) * CmapFormat12::kGroupSize;
      const std::uint32_t start = s.be32(at), end = s.be32(at + 4);
      if (start > end || start <= last_end)
        return font_error("the font's character map groups are out of order");
      last_end = end;
    }
    return checked();
  }
  default:
    return font_error("the font's character map is in format " + std::to_string(map.format_) +
                      ", which is not read");
  }
}

int CharacterMap::glyph_of(char32_t cp) const {
  const ByteReader &s = subtable_;
  std::uint32_t glyph = 0;
  switch (format_) {
  case 0:
    if (cp < 256)
      glyph = s.u8(CmapFormat0::kGlyphIds + cp);
    break;
  case 4: {
    if (cp > 0xFFFF || count_ == 0)
      break;
    // The first segment whose end is at or above the code point.
    std::uint32_t lo = 0, hi = count_;
    while (lo < hi) {
      const std::uint32_t mid = lo + (hi - lo) / 2;
      if (s.be16(CmapFormat4::kEndCodes + 2 * mid) < cp)
        lo = mid + 1;
      else
        hi = mid;
    }
    if (lo == count_)
      break;
    const std::uint16_t start = s.be16(CmapFormat4::start_codes(count_) + 2 * lo);
    if (cp < start)
      break;
    const std::uint16_t delta = s.be16(CmapFormat4::id_deltas(count_) + 2 * lo);
    const std::uint64_t range_at = CmapFormat4::id_range_offsets(count_) + 2 * lo;
    const std::uint16_t range_offset = s.be16(range_at);
    if (range_offset == 0) {
      glyph = (cp + delta) & 0xFFFF;
    } else {
      // An offset from its own position into the glyph id array; a byte of it outside the
      // subtable reads 0 (no glyph when both are), which is not a fault of the reading.
      const std::uint64_t id_at = range_at + range_offset + 2 * std::uint64_t(cp - start);
      const auto byte = [&s](std::uint64_t at) { return s.has(at, 1) ? s.u8(at) : 0u; };
      const auto id = static_cast<std::uint16_t>(byte(id_at) << 8 | byte(id_at + 1));
      glyph = id == 0 ? 0 : (id + delta) & 0xFFFF;
    }
    break;
  }
  case 6: {
    const std::uint16_t first = s.be16(CmapFormat6::kFirstCode);
    if (cp >= first && cp - first < count_)
      glyph = s.be16(CmapFormat6::kGlyphIds + 2 * std::uint64_t(cp - first));
    break;
  }
  case 12: {
    std::uint32_t lo = 0, hi = count_;
    while (lo < hi) {
      const std::uint32_t mid = lo + (hi - lo) / 2;
      if (s.be32(CmapFormat12::kGroups + std::uint64_t(mid) * CmapFormat12::kGroupSize + 4) < cp)
        lo = mid + 1;
      else
        hi = mid;
    }
    if (lo == count_)
      break;
    const std::uint64_t at = CmapFormat12::kGroups + std::uint64_t(lo) * CmapFormat12::kGroupSize;
    const std::uint32_t start = s.be32(at), first_glyph = s.be32(at + 8);
    if (cp < start)
      break;
    const std::uint64_t g = std::uint64_t(first_glyph) + (cp - start);
    glyph = g < num_glyphs_ ? static_cast<std::uint32_t>(g) : 0;
    break;
  }
  default:
    break;
  }
  // A map may name glyphs the font does not have; drawing one would read past its tables.
  return glyph < num_glyphs_ ? static_cast<int>(glyph) : 0;
}

} // namespace tulondo::ink::font
