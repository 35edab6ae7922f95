// Edits of a TrueType font's bytes, for the font checks' tests and the font fuzzer's seeds: patch
// a field of a table, replace a table or one glyph's outline, and build small simple and
// composite outlines. A replaced table goes to the end of the file and its record is pointed
// there; the old bytes stay, unreferenced.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tulondo::ink::testing {

using Bytes = std::vector<std::uint8_t>;

inline void put16(Bytes &b, std::size_t at, std::uint16_t v) {
  b.at(at) = static_cast<std::uint8_t>(v >> 8);
  b.at(at + 1) = static_cast<std::uint8_t>(v);
}
inline void put32(Bytes &b, std::size_t at, std::uint32_t v) {
  put16(b, at, static_cast<std::uint16_t>(v >> 16));
  put16(b, at + 2, static_cast<std::uint16_t>(v));
}
inline void push16(Bytes &b, std::uint16_t v) {
  b.push_back(static_cast<std::uint8_t>(v >> 8));
  b.push_back(static_cast<std::uint8_t>(v));
}
inline void push32(Bytes &b, std::uint32_t v) {
  push16(b, static_cast<std::uint16_t>(v >> 16));
  push16(b, static_cast<std::uint16_t>(v));
}
inline std::uint16_t get16(const Bytes &b, std::size_t at) {
  return static_cast<std::uint16_t>(b.at(at) << 8 | b.at(at + 1));
}
inline std::uint32_t get32(const Bytes &b, std::size_t at) {
  return std::uint32_t(get16(b, at)) << 16 | get16(b, at + 2);
}

class FontEditor {
public:
  explicit FontEditor(Bytes bytes) : bytes_(std::move(bytes)) {}

  const Bytes &bytes() const { return bytes_; }
  Bytes &bytes() { return bytes_; }

  // Where the table's record sits in the directory.
  std::size_t record(std::string_view tag) const {
    const std::size_t count = get16(bytes_, 4);
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t at = 12 + 16 * i;
      if (std::string_view(reinterpret_cast<const char *>(&bytes_[at]), 4) == tag)
        return at;
    }
    throw std::runtime_error("no table " + std::string(tag));
  }
  std::size_t offset(std::string_view tag) const { return get32(bytes_, record(tag) + 8); }
  std::size_t length(std::string_view tag) const { return get32(bytes_, record(tag) + 12); }
  void set_length(std::string_view tag, std::uint32_t n) { put32(bytes_, record(tag) + 12, n); }

  std::uint16_t u16(std::string_view tag, std::size_t at) const {
    return get16(bytes_, offset(tag) + at);
  }
  FontEditor &set16(std::string_view tag, std::size_t at, std::uint16_t v) {
    put16(bytes_, offset(tag) + at, v);
    return *this;
  }
  FontEditor &set32(std::string_view tag, std::size_t at, std::uint32_t v) {
    put32(bytes_, offset(tag) + at, v);
    return *this;
  }

  Bytes table(std::string_view tag) const {
    const auto from = bytes_.begin() + static_cast<std::ptrdiff_t>(offset(tag));
    return Bytes(from, from + static_cast<std::ptrdiff_t>(length(tag)));
  }
  FontEditor &replace_table(std::string_view tag, const Bytes &data) {
    while (bytes_.size() % 4)
      bytes_.push_back(0);
    const std::size_t at = bytes_.size();
    bytes_.insert(bytes_.end(), data.begin(), data.end());
    put32(bytes_, record(tag) + 8, static_cast<std::uint32_t>(at));
    put32(bytes_, record(tag) + 12, static_cast<std::uint32_t>(data.size()));
    return *this;
  }

  std::uint16_t glyph_count() const { return u16("maxp", 4); }
  bool long_offsets() const { return u16("head", 50) == 1; }
  std::uint32_t loca(std::uint32_t g) const {
    return long_offsets() ? get32(bytes_, offset("loca") + 4 * g)
                          : 2u * get16(bytes_, offset("loca") + 2 * g);
  }
  Bytes glyph(std::uint32_t g) const {
    const auto from = bytes_.begin() + static_cast<std::ptrdiff_t>(offset("glyf") + loca(g));
    return Bytes(from, from + static_cast<std::ptrdiff_t>(loca(g + 1) - loca(g)));
  }
  // Rewrites glyf and loca (with 32-bit offsets) with glyph g's outline replaced.
  FontEditor &set_glyph(std::uint32_t g, const Bytes &outline) {
    std::vector<Bytes> outlines;
    for (std::uint32_t i = 0; i < glyph_count(); ++i)
      outlines.push_back(i == g ? outline : glyph(i));
    return set_outlines(outlines);
  }

  // Rewrites loca with 16-bit offsets (every outline starts on an even offset).
  FontEditor &use_short_offsets() {
    Bytes loca;
    for (std::uint32_t g = 0; g <= glyph_count(); ++g)
      push16(loca, static_cast<std::uint16_t>(this->loca(g) / 2));
    set16("head", 50, 0);
    return replace_table("loca", loca);
  }

  // The file written afresh: the directory, then each table in directory order, so that
  // nothing unreferenced is left.
  FontEditor &compact() {
    const std::size_t count = get16(bytes_, 4);
    Bytes out(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(12 + 16 * count));
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t rec = 12 + 16 * i;
      const std::size_t from = get32(bytes_, rec + 8), n = get32(bytes_, rec + 12);
      while (out.size() % 4)
        out.push_back(0);
      put32(out, rec + 8, static_cast<std::uint32_t>(out.size()));
      out.insert(out.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(from),
                 bytes_.begin() + static_cast<std::ptrdiff_t>(from + n));
    }
    bytes_ = std::move(out);
    return *this;
  }

  // Every outline but those of the glyphs kept emptied.
  FontEditor &keep_only(const std::vector<std::uint32_t> &kept) {
    std::vector<Bytes> outlines;
    for (std::uint32_t i = 0; i < glyph_count(); ++i) {
      bool keep = false;
      for (std::uint32_t k : kept)
        keep = keep || k == i;
      outlines.push_back(keep ? glyph(i) : Bytes{});
    }
    return set_outlines(outlines);
  }

  // Rewrites glyf and loca (with 32-bit offsets) from one outline per glyph.
  FontEditor &set_outlines(const std::vector<Bytes> &outlines) {
    Bytes glyf, loca;
    for (const Bytes &o : outlines) {
      push32(loca, static_cast<std::uint32_t>(glyf.size()));
      glyf.insert(glyf.end(), o.begin(), o.end());
      while (glyf.size() % 4)
        glyf.push_back(0);
    }
    push32(loca, static_cast<std::uint32_t>(glyf.size()));
    set16("head", 50, 1);
    replace_table("glyf", glyf);
    replace_table("loca", loca);
    return *this;
  }

private:
  Bytes bytes_;
};

struct OutlinePoint {
  std::int16_t x, y;
  bool on = true;
};

// A simple outline, every coordinate written as a 16-bit delta; the header's box as given, or
// the points' own.
inline Bytes simple_glyph(const std::vector<std::vector<OutlinePoint>> &contours,
                          const std::int16_t *box = nullptr) {
  Bytes b;
  std::int16_t lo_x = 0, lo_y = 0, hi_x = 0, hi_y = 0;
  bool first = true;
  for (const auto &c : contours)
    for (const OutlinePoint &p : c) {
      if (first || p.x < lo_x)
        lo_x = p.x;
      if (first || p.x > hi_x)
        hi_x = p.x;
      if (first || p.y < lo_y)
        lo_y = p.y;
      if (first || p.y > hi_y)
        hi_y = p.y;
      first = false;
    }
  push16(b, static_cast<std::uint16_t>(contours.size()));
  for (std::int16_t v :
       {box ? box[0] : lo_x, box ? box[1] : lo_y, box ? box[2] : hi_x, box ? box[3] : hi_y})
    push16(b, static_cast<std::uint16_t>(v));
  int end = -1;
  for (const auto &c : contours) {
    end += static_cast<int>(c.size());
    push16(b, static_cast<std::uint16_t>(end));
  }
  push16(b, 0); // no instructions
  for (const auto &c : contours)
    for (const OutlinePoint &p : c)
      b.push_back(p.on ? 1 : 0);
  for (int axis = 0; axis < 2; ++axis) {
    int at = 0;
    for (const auto &c : contours)
      for (const OutlinePoint &p : c) {
        const int v = axis == 0 ? p.x : p.y;
        push16(b, static_cast<std::uint16_t>(static_cast<std::int16_t>(v - at)));
        at = v;
      }
  }
  return b;
}

struct Component {
  std::uint16_t glyph;
  std::int16_t dx = 0, dy = 0;
  std::uint16_t extra_flags = 0x0002; // ARGS_ARE_XY_VALUES; 0 for matching points
  std::int16_t scale = 0;             // F2Dot14 uniform scale when not 0
};

inline Bytes composite_glyph(const std::vector<Component> &parts,
                             const std::int16_t *box = nullptr) {
  Bytes b;
  push16(b, 0xFFFF); // numberOfContours -1
  // Without a box given, one that holds whatever the parts draw within 2 em of a 2048 em.
  const std::int16_t wide[4] = {-4000, -4000, 4000, 4000};
  for (int i = 0; i < 4; ++i)
    push16(b, static_cast<std::uint16_t>(box ? box[i] : wide[i]));
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const Component &c = parts[i];
    std::uint16_t flags = 0x0001 | c.extra_flags; // word arguments
    if (i + 1 < parts.size())
      flags |= 0x0020; // MORE_COMPONENTS
    if (c.scale)
      flags |= 0x0008;
    push16(b, flags);
    push16(b, c.glyph);
    push16(b, static_cast<std::uint16_t>(c.dx));
    push16(b, static_cast<std::uint16_t>(c.dy));
    if (c.scale)
      push16(b, static_cast<std::uint16_t>(c.scale));
  }
  return b;
}

} // namespace tulondo::ink::testing
