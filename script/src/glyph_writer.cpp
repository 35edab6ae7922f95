// The fast glyph writer: the Mandombe text of a source written straight from the units, without
// token records and, where no accent is dropped, without a normalised copy.
#include "glyph_machine.hpp"
#include "tulondo/utf.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <type_traits>
#include <utility>

namespace tulondo {

namespace {

using namespace tokeniser;

// Writes the glyph text of every token at `out`, which has room for what it writes.
template <typename Unit, typename Writer> struct GlyphSink {
  const Normalised &normalised;
  std::u16string_view source;
  Unit *out;
  Writer write; // write(out, text) writes source text and answers the end of what it wrote
  bool keep_crlf;
  void token(TokenKind kind, std::size_t o, std::size_t units, char32_t cp = 0, std::int16_t = -1,
             bool = false) {
    switch (kind) {
    case TokenKind::zita:
    case TokenKind::pua:
      out = write_code_point(out, cp);
      break;
    case TokenKind::nl:
      *out++ = '\n';
      break;
    case TokenKind::sp: {
      const std::uint32_t at = normalised.source_at(o);
      *out++ = keep_crlf && source[at] == u'\r' && at + 1 < source.size() && source[at + 1] == u'\n'
                   ? '\r'
                   : ' ';
      break;
    }
    case TokenKind::brk:
      break;
    default: {
      const std::uint32_t at = normalised.source_at(o);
      out = write(out, source.substr(at, normalised.source_at(o + units) - at));
    }
    }
  }
  // Every glyph of the tables is a private-use character of the first plane.
  static char16_t *write_code_point(char16_t *out, char32_t cp) {
    *out++ = static_cast<char16_t>(cp);
    return out;
  }
  static char *write_code_point(char *out, char32_t cp) {
    if (cp < 0x80) {
      *out++ = static_cast<char>(cp); // the full stop
    } else {
      out[0] = static_cast<char>(0xE0 | cp >> 12);
      out[1] = static_cast<char>(0x80 | (cp >> 6 & 0x3F));
      out[2] = static_cast<char>(0x80 | (cp & 0x3F));
      out += 3;
    }
    return out;
  }
};

template <typename Unit, typename Writer>
Unit *write_glyphs(std::u16string_view source, Unit *out, TokeniseScratch &scratch, Writer write,
                   bool keep_crlf) {
  const Normalised normalised = normalise_padded(source, scratch);
  GlyphSink<Unit, Writer> sink{normalised, source, out, write, keep_crlf};
  scan(normalised, sink);
  return sink.out;
}

bool is_letter_when_normalised(char16_t u) {
  return u < 0x80 ? ((u | 0x20) >= u'a' && (u | 0x20) <= u'z')
                  : is_letter_unit(normalised_alone(u));
}

// Away from the end (not kNearEnd) every unit up to o + kLookahead may be read, and written
// glyphs may spill a byte past their end.
constexpr std::size_t kLookahead = 2 * kMaxSpellingUnits + 4;

// Eight UTF-16 units side by side. Where the target has vector instructions each operation on
// them is one; elsewhere the compiler writes it out a lane at a time. Only arithmetic is asked
// of them, which every compiler of the engine lowers alike.
typedef std::uint16_t UnitLanes __attribute__((vector_size(16)));

// The converter's codes of eight ASCII units, as the table holds them: a letter's spelling code
// in either case, the special code for a carriage return or an apostrophe, 0 for the rest. A
// comparison sets every bit of a lane where it holds. The scalars are plain integers of the
// lanes' type, which every compiler of the engine takes.
inline UnitLanes ascii_codes(UnitLanes u) {
  constexpr std::uint16_t a = u'a', letters = 26, cr = u'\r', apostrophe = u'\'', special = 28;
  static_assert(special == GlyphMachine::kSpecialCode);
  // (u | 0x20) - a is below 26 just for letters, and wraps round below a.
  const UnitLanes letter = reinterpret_cast<UnitLanes>(((u | 0x20) - a) < letters);
  const UnitLanes specials = reinterpret_cast<UnitLanes>((u == cr) | (u == apostrophe));
  return (u & letter & 0x1F) | (specials & special);
}

// The spelling codes of a text, packed for the walk: entry p holds the codes of units p, p + 1
// and p + 2, five bits each, first in the high bits, so that it indexes the table of three steps
// as it is and its low five bits are the code of unit p + 2. Past the end the codes are 0, which
// no key continues and which begins no spelling. No entry depends on the one before, so these
// passes run many units at a time, and the walks later read one entry, not three units and
// their codes one after the other. The codes are found a block at a time into a small array, so
// that packing reads them while they are at hand.
const std::uint16_t *pack_codes(const GlyphMachine::View m, std::u16string_view text,
                                TokeniseScratch &scratch) {
  const std::size_t n = text.size();
  const std::size_t size = n + kLookahead + 2;
  if (scratch.packed_codes.size() < size)
    scratch.packed_codes.resize(size);
  std::uint16_t *packed = scratch.packed_codes.data();
  const char16_t *s = text.data();
  constexpr std::size_t kBlock = 512;
  // c[2 + k] is the code of unit b + k; c[0] and c[1] those of the two units before b.
  std::uint16_t c[kBlock + 2];
  c[0] = c[1] = 0;
  // Two units of codes 0 after the text complete its last two entries.
  for (std::size_t b = 0; b < n + 2; b += kBlock) {
    const std::size_t top = std::min(n + 2, b + kBlock), end = std::min(n, top);
    std::uint16_t *cb = c + 2; // cb[i - b]: the code of unit i
    std::size_t i = b;
    for (; i + 8 <= end; i += 8) {
      std::uint64_t w0, w1;
      std::memcpy(&w0, s + i, 8);
      std::memcpy(&w1, s + i + 4, 8);
      if ((w0 | w1) & (kLanes * 0xFF80)) {
        for (std::size_t j = i; j < i + 8; ++j)
          cb[j - b] = m.code[s[j]];
      } else {
        UnitLanes u;
        std::memcpy(&u, s + i, sizeof u);
        const UnitLanes codes = ascii_codes(u);
        std::memcpy(cb + (i - b), &codes, sizeof codes);
      }
    }
    for (; i < end; ++i)
      cb[i - b] = m.code[s[i]];
    for (; i < top; ++i)
      cb[i - b] = 0;
    // Entries b - 2 to top - 3; the text has none before 0.
    for (std::size_t j = b ? 0 : 2; j < top - b; ++j)
      packed[b - 2 + j] = static_cast<std::uint16_t>(c[j] << 10 | c[j + 1] << 5 | c[j + 2]);
    // (After the last block these are never read.)
    c[0] = c[top - b];
    c[1] = c[top - b + 1];
  }
  std::fill(packed + n, packed + size, std::uint16_t{0});
  return packed;
}

// The stop state the machine ends in after the units at p. The fourth step is taken whether the
// walk has stopped or not, since a test would often be guessed wrong; keys of five units are
// rare, and only they take a further step.
[[gnu::always_inline]] inline std::uint32_t walk_at(const GlyphMachine::View m,
                                                    const std::uint16_t *packed, std::size_t p) {
  std::uint32_t v = m.step[std::uint32_t{m.t3[packed[p]]} + (packed[p + 1] & 31u)];
  for (std::size_t k = p + 2; !GlyphMachine::stopped(v); ++k)
    [[unlikely]] v = m.step[(v & GlyphMachine::kIndex) + (packed[k] & 31u)];
  return v;
}

template <bool kNearEnd, typename Unit>
[[gnu::always_inline]] inline void put_glyph(Unit *&out, const ReadyGlyph &g) {
  if constexpr (std::is_same_v<Unit, char16_t>) {
    *out++ = g.unit;
  } else {
    // Away from the end there is always room for a fourth byte, which the next glyph overwrites.
    std::memcpy(out, g.bytes, kNearEnd ? g.size : 4);
    out += g.size;
  }
}

template <typename Unit> Unit *put_source(Unit *out, const char16_t *s, std::size_t units) {
  if constexpr (std::is_same_v<Unit, char16_t>)
    return std::copy(s, s + units, out);
  else
    return encode_utf8(std::u16string_view(s, units), out);
}

template <typename Unit> struct Written {
  Unit *out;         // the end of what was written
  std::size_t units; // the units of text it stood for
};

// A special unit's token, tested as the tokeniser tests it. The answer comes back by value, so
// that the cursors of the callers stay in registers.
template <typename Unit>
[[gnu::noinline]] Written<Unit> put_special(const char16_t *s, std::size_t n, std::size_t o,
                                            Unit *out, bool keep_crlf) {
  const char16_t v = normalised_alone(s[o]);
  if (v == u'\r') {
    *out++ = keep_crlf && o + 1 < n && s[o + 1] == u'\n' ? '\r' : ' ';
  } else if (is_white_space_unit(v)) {
    *out++ = ' ';
  } else if ((v == u'\'' || v == 0x2019) && o > 0 && o + 1 < n &&
             is_letter_when_normalised(s[o - 1]) && is_letter_when_normalised(s[o + 1])) {
    // an apostrophe break draws nothing
  } else if (v >= 0xD800 && v <= 0xDBFF && o + 1 < n && s[o + 1] >= 0xDC00 && s[o + 1] <= 0xDFFF) {
    return {put_source(out, s + o, 2), 2};
  } else {
    out = put_source(out, s + o, 1); // a letter with no syllable, or any other character
  }
  return {out, 1};
}

// Where the glyphs of one stretch of text are being written: its units run from o to `end` of
// the text, and `v` is the stop state of the walk from o. Both stretches of a text share its
// units and packed codes, which leaves registers for the cursors themselves.
template <typename Unit> struct Cursor {
  std::size_t o;
  std::size_t end;
  std::uint32_t v;
  Unit *out;
};

// The most units one token covers: a key and the coda after it, or a surrogate pair.
constexpr std::size_t kMaxTokenUnits = kMaxSpellingUnits + 1;

// Writes the glyph of the token at the cursor, as scan and GlyphSink would, and moves on. A
// token whose walk stopped at a key writes the key's glyph, or its coda glyph when it takes the
// n or m after it; any other writes what its unit does. The walk from where the token ends
// serves both the coda test and the next token, unless a coda is taken.
template <bool kNearEnd, typename Unit>
[[gnu::always_inline]] inline void put_token(const GlyphMachine::View m, const char16_t *s,
                                             const std::uint16_t *packed, Cursor<Unit> &c,
                                             bool keep_crlf) {
  using M = GlyphMachine;
  const std::uint32_t v = c.v;
  if (M::special(v)) [[unlikely]] {
    const Written<Unit> w = put_special(s, c.end, c.o, c.out, keep_crlf);
    c.out = w.out;
    c.o += w.units;
    c.v = walk_at(m, packed, c.o);
    return;
  }
  const std::size_t q = c.o + M::advance(v);
  const std::uint32_t after = walk_at(m, packed, q);
  const std::uint32_t key = (v & M::kIndex) >> 4; // the key's glyph; its coda glyph after it
  if (M::takes_coda(v, after)) [[unlikely]] {
    put_glyph<kNearEnd>(c.out, m.glyph[key + 1]);
    c.o = q + 1;
    c.v = walk_at(m, packed, c.o);
    return;
  }
  // The key's glyph or the unit's, both found and one picked by a mask: which one it is changes
  // from word to space and back, too often for a branch to be guessed right, and compilers make
  // a branch of a plain choice.
  const std::uint32_t unit = m.ascii_base + (s[c.o] & 0x7Fu);
  put_glyph<kNearEnd>(c.out, m.glyph[key ^ ((key ^ unit) & M::source_unit_mask(v))]);
  c.o = q;
  c.v = after;
}

template <typename Unit>
Unit *put_stretch(const GlyphMachine::View m, const char16_t *s, const std::uint16_t *packed,
                  Cursor<Unit> c, bool keep_crlf) {
  if (c.end > c.o + kLookahead)
    while (c.o < c.end - kLookahead)
      put_token<false>(m, s, packed, c, keep_crlf);
  while (c.o < c.end)
    put_token<true>(m, s, packed, c, keep_crlf);
  return c.out;
}

bool divides_at_white_space(std::u16string_view text, std::size_t at);

// How many stretches a long text is written as, a token of each in turn, so that the processor
// works on their chains at once: more chains than this leave too few registers for the cursors.
constexpr std::size_t kStretches = 3;

// The rounds of put_tokens, over cursors that are named one by one, so that each stays in
// registers.
template <typename Unit, std::size_t... K>
Unit *put_in_turn(const GlyphMachine::View m, const char16_t *s, const std::uint16_t *packed,
                  const std::array<std::size_t, kStretches + 1> &bounds, Unit *out, bool keep_crlf,
                  std::index_sequence<K...>) {
  constexpr std::size_t kRoom = sizeof(Unit) == 1 ? 3 : 1; // units written per unit at most
  std::array<Cursor<Unit>, kStretches> c{Cursor<Unit>{
      bounds[K], bounds[K + 1], walk_at(m, packed, bounds[K]), out + kRoom * bounds[K]}...};
  // Rounds of tokens that cannot take any cursor within kLookahead of its end, so that no
  // token tests where it is.
  for (;;) {
    const std::size_t left =
        std::min({(c[K].end - kLookahead - std::min(c[K].o, c[K].end - kLookahead))...});
    std::size_t tokens = left / kMaxTokenUnits;
    if (!tokens)
      break;
    do {
      (put_token<false>(m, s, packed, c[K], keep_crlf), ...);
    } while (--tokens);
  }
  // Each stretch is finished and moved down to the end of the one before.
  Unit *end = out;
  auto finish = [&](Cursor<Unit> x, Unit *start) {
    Unit *const stretch_end = put_stretch(m, s, packed, x, keep_crlf);
    if (start != end)
      std::memmove(end, start, static_cast<std::size_t>(stretch_end - start) * sizeof(Unit));
    end += stretch_end - start;
  };
  (finish(c[K], out + kRoom * bounds[K]), ...);
  return end;
}

// Writes the glyphs of `text`. A long text is written as kStretches stretches divided at white
// space, a token of each in turn; every stretch but the first is written at its own place and
// moved down after. A stretch's walks may read the packed codes of the next: the white space
// there stops every walk as the end of the text would.
template <typename Unit>
Unit *put_tokens(const GlyphMachine::View m, std::u16string_view text, Unit *out,
                 TokeniseScratch &scratch, bool keep_crlf) {
  const char16_t *s = text.data();
  const std::size_t n = text.size();
  const std::uint16_t *packed = pack_codes(m, text, scratch);
  std::array<std::size_t, kStretches + 1> bounds;
  bounds[0] = 0;
  bounds[kStretches] = n;
  bool long_enough = n >= 32 * kLookahead * kStretches;
  for (std::size_t k = 1; k < kStretches && long_enough; ++k) {
    std::size_t at = std::max(k * n / kStretches, bounds[k - 1] + 2 * kLookahead);
    while (at < n && !divides_at_white_space(text, at))
      ++at;
    bounds[k] = at;
    long_enough = at + 2 * kLookahead <= n;
  }
  if (!long_enough)
    return put_stretch(m, s, packed, Cursor<Unit>{0, n, walk_at(m, packed, 0), out}, keep_crlf);
  return put_in_turn(m, s, packed, bounds, out, keep_crlf, std::make_index_sequence<kStretches>());
}

// The first unit at or after `from` that normalisation might drop (a combining mark), or the end.
std::size_t find_combining_mark(std::u16string_view text, std::size_t from) {
  const char16_t *s = text.data();
  const std::size_t n = text.size();
  auto is_mark = [](char16_t u) { return static_cast<char16_t>(u - 0x300) < 0x70; };
  std::size_t i = from;
  // Blocks of units below U+0100 hold none, which one OR over the block tells, a test the
  // compiler does many units at a time.
  for (; i + 32 <= n; i += 32) {
    char16_t any = 0;
    for (std::size_t j = 0; j < 32; ++j)
      any |= s[i + j];
    if (any & 0xFF00) {
      for (std::size_t j = 0; j < 32; ++j)
        if (is_mark(s[i + j]))
          return i + j;
    }
  }
  for (; i < n; ++i)
    if (is_mark(s[i]))
      return i;
  return n;
}

// Tokens never cross white space, and each white-space unit is a token of its own; a carriage
// return before a line feed looks at it, so the text is not divided between them.
bool divides_at_white_space(std::u16string_view text, std::size_t at) {
  return is_white_space_unit(text[at]) && !(at > 0 && text[at - 1] == u'\r' && text[at] == u'\n');
}

// The glyphs of `source` at `out`: the words that hold a combining mark through the normalised
// text, the rest directly.
template <typename Unit, typename Writer>
Unit *write_all_glyphs(std::u16string_view source, Unit *out, TokeniseScratch &scratch,
                       Writer write, bool keep_crlf) {
  const GlyphMachine::View t = glyph_machine().view();
  const std::size_t n = source.size();
  std::size_t from = 0;
  while (from < n) {
    const std::size_t mark = find_combining_mark(source, from);
    if (mark == n)
      return put_tokens(t, source.substr(from), out, scratch, keep_crlf);
    std::size_t start = mark, end = mark + 1;
    while (start > from && !divides_at_white_space(source, start))
      --start;
    while (end < n && !divides_at_white_space(source, end))
      ++end;
    out = put_tokens(t, source.substr(from, start - from), out, scratch, keep_crlf);
    out = write_glyphs(source.substr(start, end - start), out, scratch, write, keep_crlf);
    from = end;
  }
  return out;
}

} // namespace

std::u16string mandombe_text(std::u16string_view source) {
  std::u16string out;
  TokeniseScratch scratch;
  mandombe_text(source, out, scratch);
  return out;
}

void mandombe_text(std::u16string_view source, std::u16string &out, TokeniseScratch &scratch) {
  // No token draws more units than it covers.
  out.resize(source.size());
  char16_t *end = write_all_glyphs(
      source, out.data(), scratch,
      [](char16_t *o, std::u16string_view text) { return std::copy(text.begin(), text.end(), o); },
      false);
  out.resize(static_cast<std::size_t>(end - out.data()));
}

char *write_mandombe_utf8(std::u16string_view source, char *out, TokeniseScratch &scratch,
                          LineEnds line_ends) {
  return write_all_glyphs(
      source, out, scratch, [](char *o, std::u16string_view text) { return encode_utf8(text, o); },
      line_ends == LineEnds::kept);
}

} // namespace tulondo
