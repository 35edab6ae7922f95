// The font's glyphs, each walked once as stb_truetype will walk it: its data inside the glyph
// table, its flags and coordinates inside its data, its components present, acyclic, shallow
// and few, its points few and near the em square.
#include "font_tables.hpp"

#include <algorithm>
#include <cmath>

namespace tulondo::ink::font {

namespace {

std::string glyph_name(std::uint32_t g) {
  return "glyph " + std::to_string(g);
}

// https://learn.microsoft.com/en-us/typography/opentype/spec/glyf#glyph-headers
struct GlyphHeader {
  static constexpr std::uint64_t kSize = 10;
  std::int16_t number_of_contours = 0; // at 0; negative for a composite glyph
  std::int16_t x_min = 0, y_min = 0, x_max = 0, y_max = 0;

  static GlyphHeader read(const ByteReader &g) {
    return {g.be_i16(0), g.be_i16(2), g.be_i16(4), g.be_i16(6), g.be_i16(8)};
  }
};

// Simple glyph flags.
constexpr std::uint8_t kOnCurve = 0x01;
constexpr std::uint8_t kXShort = 0x02;
constexpr std::uint8_t kYShort = 0x04;
constexpr std::uint8_t kRepeat = 0x08;
constexpr std::uint8_t kXSameOrPositive = 0x10;
constexpr std::uint8_t kYSameOrPositive = 0x20;

// Composite glyph flags.
constexpr std::uint16_t kArgsAreWords = 0x0001;
constexpr std::uint16_t kArgsAreXyValues = 0x0002;
constexpr std::uint16_t kHaveScale = 0x0008;
constexpr std::uint16_t kMoreComponents = 0x0020;
constexpr std::uint16_t kHaveXyScale = 0x0040;
constexpr std::uint16_t kHaveTwoByTwo = 0x0080;

// What drawing a glyph asks of the rasteriser, its components included.
struct GlyphCost {
  std::uint32_t points = 0;
  std::uint32_t components = 0;
  int height = 0; // how deep its components nest
  // Every coordinate stb_truetype's vertices of it can hold, the origin included (a line's
  // unused control point is (0, 0), and composites move it too).
  int min_x = 0, min_y = 0, max_x = 0, max_y = 0;
  // The box of what is drawn: its points, and the curves through them, which stay inside it.
  // Empty (lo > hi) without points.
  int lo_x = 1, lo_y = 1, hi_x = 0, hi_y = 0;

  void add_drawn(int x, int y) {
    if (lo_x > hi_x) {
      lo_x = hi_x = x, lo_y = hi_y = y;
      return;
    }
    lo_x = std::min(lo_x, x), hi_x = std::max(hi_x, x);
    lo_y = std::min(lo_y, y), hi_y = std::max(hi_y, y);
  }
};

class GlyphWalker {
public:
  GlyphWalker(ByteReader glyf, ByteReader loca, bool long_offsets, std::uint16_t glyphs)
      : glyf_(glyf), loca_(loca), long_offsets_(long_offsets), glyphs_(glyphs),
        state_(glyphs, State::unseen), cost_(glyphs) {}

  std::optional<FontError> check_loca() const {
    std::uint64_t last = 0;
    for (std::uint32_t g = 0; g <= glyphs_; ++g) {
      const std::uint64_t at = offset(g);
      if (at > glyf_.size())
        return font_error("an outline of the font lies outside its glyf table");
      if (at < last)
        return font_error("the font's loca table goes backwards at " + glyph_name(g));
      last = at;
    }
    if (!loca_.ok())
      return font_error("the font's loca table is shorter than its glyph count");
    return std::nullopt;
  }

  // The glyph's cost, walking it and its components once; an error names what is wrong.
  std::variant<GlyphCost, FontError> cost(std::uint16_t g, int depth) {
    if (depth > kMostDepth)
      return font_error(glyph_name(g) + ": components nest more than " +
                        std::to_string(kMostDepth) + " deep");
    if (state_[g] == State::walking)
      return font_error(glyph_name(g) + " is made of itself through its components");
    if (state_[g] == State::done) {
      if (depth + cost_[g].height > kMostDepth)
        return font_error(glyph_name(g) + ": components nest more than " +
                          std::to_string(kMostDepth) + " deep");
      return cost_[g];
    }
    state_[g] = State::walking;
    auto walked = walk(g, depth);
    if (auto *c = std::get_if<GlyphCost>(&walked)) {
      state_[g] = State::done;
      cost_[g] = *c;
    }
    return walked;
  }

private:
  enum class State : std::uint8_t { unseen, walking, done };

  std::uint64_t offset(std::uint32_t g) const {
    return long_offsets_ ? loca_.be32(4 * std::uint64_t(g)) : 2 * std::uint64_t(loca_.be16(2 * g));
  }

  std::variant<GlyphCost, FontError> walk(std::uint16_t g, int depth) {
    const std::uint64_t from = offset(g), to = offset(g + 1u);
    if (from == to)
      return GlyphCost{}; // no outline
    const ByteReader data = glyf_.slice(from, to - from);
    if (!data.has(0, GlyphHeader::kSize))
      return font_error(glyph_name(g) + " is too short for its header");
    const GlyphHeader header = GlyphHeader::read(data);
    auto walked = header.number_of_contours >= 0 ? simple(g, data, header.number_of_contours)
                                                 : composite(g, data, depth);
    if (!data.ok() && std::holds_alternative<GlyphCost>(walked))
      return font_error(glyph_name(g) + " is read past its data");
    if (auto *c = std::get_if<GlyphCost>(&walked)) {
      // Its box sizes the raster it is drawn into; its points are what is drawn.
      const int reach = kFarthestEms * units_per_em;
      const int lo = std::min({c->min_x, c->min_y, int(header.x_min), int(header.y_min)});
      const int hi = std::max({c->max_x, c->max_y, int(header.x_max), int(header.y_max)});
      if (lo < -reach || hi > reach)
        return font_error(glyph_name(g) + " reaches farther than " + std::to_string(kFarthestEms) +
                          " em from its origin");
      // The box sizes the raster; stb_truetype stops (an assertion) on an outline that starts
      // above its raster's first row.
      if (c->points > 0 && (c->lo_x < header.x_min || c->hi_x > header.x_max ||
                            c->lo_y < header.y_min || c->hi_y > header.y_max))
        return font_error(glyph_name(g) + " is drawn outside its box");
    }
    return walked;
  }

  // https://learn.microsoft.com/en-us/typography/opentype/spec/glyf#simple-glyph-description
  std::variant<GlyphCost, FontError> simple(std::uint16_t g, const ByteReader &data,
                                            std::uint32_t contours) {
    GlyphCost c;
    if (contours == 0)
      return c;
    // endPtsOfContours[contours], instructionLength, instructions, flags, x, y
    const std::uint64_t ends = GlyphHeader::kSize;
    if (!data.has(ends, 2 * std::uint64_t(contours) + 2))
      return font_error(glyph_name(g) + ": its contours run past its data");
    // stb_truetype allots two vertices per contour beyond its points, so every contour needs
    // a point of its own: the ends must rise.
    std::int64_t last_end = -1;
    for (std::uint32_t j = 0; j < contours; ++j) {
      const std::uint16_t end = data.be16(ends + 2 * j);
      if (end <= last_end)
        return font_error(glyph_name(g) + ": its contours' ends are out of order");
      last_end = end;
    }
    const std::uint32_t n = static_cast<std::uint32_t>(last_end) + 1;
    if (n > kMostPoints)
      return font_error(glyph_name(g) + " has more than " + std::to_string(kMostPoints) +
                        " points");
    std::uint64_t at = ends + 2 * std::uint64_t(contours);
    at += 2 + std::uint64_t(data.be16(at));
    flags_.assign(n, 0);
    xs_.assign(n, 0);
    ys_.assign(n, 0);
    std::uint8_t flag = 0, repeat = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
      if (repeat == 0) {
        if (!data.has(at, 1))
          return font_error(glyph_name(g) + ": its flags run past its data");
        flag = data.u8(at++);
        if (flag & kRepeat) {
          if (!data.has(at, 1))
            return font_error(glyph_name(g) + ": its flags run past its data");
          repeat = data.u8(at++);
        }
      } else {
        --repeat;
      }
      flags_[i] = flag;
    }
    // Coordinates as stb_truetype accumulates them: a running 32-bit sum, kept as 16 bits.
    int min[2] = {0, 0}, max[2] = {0, 0};
    for (int axis = 0; axis < 2; ++axis) {
      const std::uint8_t is_short = axis == 0 ? kXShort : kYShort;
      const std::uint8_t same = axis == 0 ? kXSameOrPositive : kYSameOrPositive;
      std::int32_t v = 0;
      for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint8_t f = flags_[i];
        if (f & is_short) {
          if (!data.has(at, 1))
            return font_error(glyph_name(g) + ": its coordinates run past its data");
          const std::int32_t d = data.u8(at++);
          v += (f & same) ? d : -d;
        } else if (!(f & same)) {
          if (!data.has(at, 2))
            return font_error(glyph_name(g) + ": its coordinates run past its data");
          v += data.be_i16(at);
          at += 2;
        }
        const int kept = static_cast<std::int16_t>(v);
        min[axis] = std::min(min[axis], kept);
        max[axis] = std::max(max[axis], kept);
        (axis == 0 ? xs_ : ys_)[i] = kept;
      }
    }
    for (std::uint32_t i = 0; i < n; ++i)
      c.add_drawn(xs_[i], ys_[i]);
    // A contour that starts off the curve takes its next point as well; a contour of one
    // off-curve point has none, and at the glyph's end stb_truetype would read past its points.
    std::uint32_t first = 0;
    for (std::uint32_t j = 0; j < contours; ++j) {
      const std::uint32_t end = data.be16(ends + 2 * j);
      if (end == first && !(flags_[first] & kOnCurve))
        return font_error(glyph_name(g) + " has a contour of one point off its curve");
      first = end + 1;
    }
    c.points = n;
    c.min_x = min[0], c.max_x = max[0], c.min_y = min[1], c.max_y = max[1];
    return c;
  }

  // https://learn.microsoft.com/en-us/typography/opentype/spec/glyf#composite-glyph-description
  std::variant<GlyphCost, FontError> composite(std::uint16_t g, const ByteReader &data, int depth) {
    GlyphCost c;
    std::uint64_t at = GlyphHeader::kSize;
    for (bool more = true; more;) {
      // flags, glyphIndex, argument1, argument2, then the transform
      if (!data.has(at, 4))
        return font_error(glyph_name(g) + ": its components run past its data");
      const std::uint16_t flags = data.be16(at), part = data.be16(at + 2);
      at += 4;
      if (!(flags & kArgsAreXyValues))
        return font_error(glyph_name(g) +
                          " places a component by matching points, which is not read");
      const std::uint64_t arg_size = (flags & kArgsAreWords) ? 4 : 2;
      const std::uint64_t transform_size = (flags & kHaveScale)      ? 2
                                           : (flags & kHaveXyScale)  ? 4
                                           : (flags & kHaveTwoByTwo) ? 8
                                                                     : 0;
      if (!data.has(at, arg_size + transform_size))
        return font_error(glyph_name(g) + ": its components run past its data");
      // The transform as stb_truetype builds it, in floats.
      float mtx[6] = {1, 0, 0, 1, 0, 0};
      if (flags & kArgsAreWords) {
        mtx[4] = data.be_i16(at), mtx[5] = data.be_i16(at + 2);
      } else {
        mtx[4] = static_cast<std::int8_t>(data.u8(at)),
        mtx[5] = static_cast<std::int8_t>(data.u8(at + 1));
      }
      at += arg_size;
      const auto f2dot14 = [&](std::uint64_t k) { return data.be_i16(at + 2 * k) / 16384.0f; };
      if (flags & kHaveScale) {
        mtx[0] = mtx[3] = f2dot14(0);
      } else if (flags & kHaveXyScale) {
        mtx[0] = f2dot14(0), mtx[3] = f2dot14(1);
      } else if (flags & kHaveTwoByTwo) {
        mtx[0] = f2dot14(0), mtx[1] = f2dot14(1), mtx[2] = f2dot14(2), mtx[3] = f2dot14(3);
      }
      at += transform_size;
      more = flags & kMoreComponents;
      if (part >= glyphs_)
        return font_error(glyph_name(g) + " refers to glyph " + std::to_string(part) +
                          ", past the font's " + std::to_string(glyphs_) + " glyphs");
      auto walked = cost(part, depth + 1);
      if (auto *bad = std::get_if<FontError>(&walked))
        return *bad;
      const GlyphCost &p = std::get<GlyphCost>(walked);
      c.components = std::min<std::uint32_t>(kMostComponents + 1, c.components + 1 + p.components);
      c.points = std::min<std::uint32_t>(kMostPoints + 1, c.points + p.points);
      c.height = std::max(c.height, p.height + 1);
      if (c.components > kMostComponents)
        return font_error(glyph_name(g) + " has more than " + std::to_string(kMostComponents) +
                          " components");
      if (c.points > kMostPoints)
        return font_error(glyph_name(g) + " has more than " + std::to_string(kMostPoints) +
                          " points");
      if (p.points == 0)
        continue; // draws nothing, moves nothing
      // Each vertex becomes (short)(m (a x + c y + e)), (short)(n (b x + d y + f)): affine, so
      // the corners of the part's box bound them all.
      const double m = std::sqrt(double(mtx[0]) * mtx[0] + double(mtx[1]) * mtx[1]);
      const double n = std::sqrt(double(mtx[2]) * mtx[2] + double(mtx[3]) * mtx[3]);
      for (int corner = 0; corner < 4; ++corner) {
        const double x = corner & 1 ? p.max_x : p.min_x, y = corner & 2 ? p.max_y : p.min_y;
        const double tx = m * (mtx[0] * x + mtx[2] * y + mtx[4]);
        const double ty = n * (mtx[1] * x + mtx[3] * y + mtx[5]);
        // Converting a float outside a short's range is undefined; a margin covers the
        // float arithmetic's rounding.
        if (!(std::abs(tx) < 32000 && std::abs(ty) < 32000))
          return font_error(glyph_name(g) + " moves a component outside the coordinate range");
        const int kx = static_cast<int>(tx), ky = static_cast<int>(ty);
        c.min_x = std::min(c.min_x, kx), c.max_x = std::max(c.max_x, kx);
        c.min_y = std::min(c.min_y, ky), c.max_y = std::max(c.max_y, ky);
        // The drawn box inside the reach box, so already in range.
        const double dx = corner & 1 ? p.hi_x : p.lo_x, dy = corner & 2 ? p.hi_y : p.lo_y;
        c.add_drawn(static_cast<int>(m * (mtx[0] * dx + mtx[2] * dy + mtx[4])),
                    static_cast<int>(n * (mtx[1] * dx + mtx[3] * dy + mtx[5])));
      }
    }
    return c;
  }

public:
  int units_per_em = 0;

private:
  ByteReader glyf_, loca_;
  bool long_offsets_;
  std::uint16_t glyphs_;
  std::vector<State> state_;
  std::vector<GlyphCost> cost_;
  std::vector<std::uint8_t> flags_;
  std::vector<int> xs_, ys_;
};

} // namespace

std::optional<FontError> check_glyphs(ByteReader glyf, ByteReader loca, bool long_offsets,
                                      std::uint16_t glyphs, int units_per_em) {
  GlyphWalker walker(glyf, loca, long_offsets, glyphs);
  walker.units_per_em = units_per_em;
  if (auto bad = walker.check_loca())
    return *bad;
  for (std::uint32_t g = 0; g < glyphs; ++g) {
    auto cost = walker.cost(static_cast<std::uint16_t>(g), 0);
    if (auto *bad = std::get_if<FontError>(&cost))
      return FontError{"the font's " + bad->reason};
  }
  return std::nullopt;
}

} // namespace tulondo::ink::font
