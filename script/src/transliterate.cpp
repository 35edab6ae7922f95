#include "tulondo/transliterate.hpp"
#include "spelling_index.hpp"
#include "tulondo/syllables.hpp"
#include "tulondo/utf.hpp"
#include "unicode_tables.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <type_traits>
#include <utility>

namespace tulondo {

namespace {

bool is_vowel(char16_t u) {
  return u == u'a' || u == u'e' || u == u'i' || u == u'o' || u == u'u';
}

// What normalisation makes of a lower-cased unit other than an accent it drops: ɛ and ɔ become
// e and o, a precomposed accented vowel its bare vowel.
char16_t fold_lowered(char16_t u) {
  if (u == 0x25B)
    return u'e';
  if (u == 0x254)
    return u'o';
  const char16_t base = accented_vowel_base(u);
  return base ? base : u;
}

// A unit as normalisation leaves it when no accent is dropped before it.
char16_t normalised_alone(char16_t u) {
  return fold_lowered(lower_unit(u));
}

} // namespace

bool is_white_space_unit(char16_t u) {
  switch (u) {
  case 0x09:
  case 0x0A:
  case 0x0B:
  case 0x0C:
  case 0x0D:
  case 0x20:
  case 0xA0:
  case 0x1680:
  case 0x202F:
  case 0x205F:
  case 0x3000:
  case 0x2028:
  case 0x2029:
  case 0xFEFF:
    return true;
  default:
    return u >= 0x2000 && u <= 0x200A;
  }
}

namespace {

struct Match {
  int length = 0; // 0 when no key begins here
  const SpellingSlot *slot = nullptr;
};

// The keys of the Syllable and Nasal-coda tables as a trie over spelling codes: one array
// lookup per unit, where the packed index needs a hash for every prefix of three units or more.
// Every node is a prefix of some key, so the walk stops at the first unit that no key continues.
class SpellingTrie {
public:
  static constexpr std::uint16_t kNone = 0, kRoot = 1;
  static constexpr std::uint32_t kCodes = 32; // spelling codes 0-27, rounded up

  SpellingTrie() : code_(0x10000), next_(2), slot_(2, nullptr) {
    // Every unit has its code, so that a step needs no range check.
    for (std::uint32_t u = 0; u < code_.size(); ++u)
      code_[u] = static_cast<std::uint8_t>(spelling_code(static_cast<char16_t>(u)));
    const SpellingIndex &index = spelling_index();
    for (const SpellingEntry &e : syllable_table()) {
      std::uint16_t node = kRoot;
      for (char16_t u : e.spelling) {
        const std::uint32_t c = spelling_code(u);
        if (next_[node][c] == kNone) {
          next_[node][c] = static_cast<std::uint16_t>(next_.size());
          next_.emplace_back();
          slot_.push_back(nullptr);
        }
        node = next_[node][c];
      }
      slot_[node] = index.find(e.spelling);
    }
    // Codas are all spellings of syllables, so they add no node.
  }

  // The trie's arrays, held by value where the tokeniser walks them: output written through a
  // char pointer may alias any object in memory, so a walk through the trie object itself would
  // load the arrays' addresses again after every glyph written.
  struct Walk {
    const std::uint8_t *code;
    const std::array<std::uint16_t, kCodes> *next;
    const SpellingSlot *const *slot;
    std::uint16_t step(std::uint16_t node, char16_t unit) const { return next[node][code[unit]]; }
    // The Syllable-table key that ends at `node`, or none for a prefix that is not a key.
    const SpellingSlot *key(std::uint16_t node) const { return slot[node]; }
  };
  Walk walk() const { return {code_.data(), next_.data(), slot_.data()}; }
  std::size_t nodes() const { return next_.size(); }

private:
  std::vector<std::uint8_t> code_; // spelling_code of every unit
  // next_[node][code]: the node of the prefix one unit longer, kNone when no key continues so.
  // Code 0 (a unit in no spelling, or the padding after the text) always leads to kNone.
  std::vector<std::array<std::uint16_t, kCodes>> next_;
  std::vector<const SpellingSlot *> slot_;
};

const SpellingTrie &spelling_trie() {
  static const SpellingTrie trie;
  return trie;
}

// The longest Syllable-table key at text[o…], where `first` is the node of text[o] (not kNone).
// `text` is followed by padding units that begin no spelling, so the walk needs no length check.
Match longest_match(SpellingTrie::Walk trie, std::uint16_t first, const char16_t *text) {
  Match best;
  if (const SpellingSlot *slot = trie.key(first))
    best = {1, slot};
  std::uint16_t node = first;
  for (int n = 1;; ++n) {
    node = trie.step(node, text[n]);
    if (node == SpellingTrie::kNone)
      return best;
    if (const SpellingSlot *slot = trie.key(node))
      best = {n + 1, slot};
  }
}

// An `n` or `m` closes the syllable before it unless it begins a syllable of two or more letters.
bool coda_follows(SpellingTrie::Walk trie, const char16_t *text) {
  if (*text != u'n' && *text != u'm')
    return false;
  std::uint16_t node = trie.step(SpellingTrie::kRoot, text[0]);
  for (int n = 1;; ++n) {
    node = trie.step(node, text[n]);
    if (node == SpellingTrie::kNone)
      return true;
    if (trie.key(node))
      return false;
  }
}

// Numeral-table code points of the ASCII keys, 0 for other units.
struct AsciiNumerals {
  std::array<char32_t, 128> cp{};
  AsciiNumerals() {
    for (const auto &n : numeral_table())
      cp[n.key] = n.cp;
  }
};

char32_t numeral_of(char16_t u) {
  static const AsciiNumerals table;
  return u < 128 ? table.cp[u] : 0;
}

} // namespace

std::string_view token_kind_name(TokenKind kind) {
  constexpr std::string_view names[] = {"nl", "sp", "brk", "pua", "zita", "flag", "lit"};
  return names[static_cast<int>(kind)];
}

namespace {

// Four UTF-16 units in one 64-bit word, one per 16-bit lane.
constexpr std::uint64_t kLanes = 0x0001000100010001u;

// Lower-cases four ASCII units at once: 0x20 is set in each lane that holds A to Z. No lane
// carries into the next, since each holds less than 0x80.
std::uint64_t lower_ascii_lanes(std::uint64_t w) {
  const std::uint64_t from_a = w + kLanes * (0x80 - u'A');     // bit 7 set from A on
  const std::uint64_t past_z = w + kLanes * (0x80 - u'Z' - 1); // bit 7 set after Z
  return w | (from_a & ~past_z & kLanes * 0x80) >> 2;
}

// Normalises `source` into `text`. Source offsets are written to `offsets` only from the first
// dropped unit on: until then every entry sits at its own index, which is most texts, and the
// tokeniser then needs no offset table at all. Answers whether that held to the end.
bool normalise_into(std::u16string_view source, std::u16string &text,
                    std::vector<std::uint32_t> &offsets) {
  // Sized once for the worst case (nothing dropped) and trimmed at the end. The spare capacity
  // lets the tokeniser pad the text without copying it.
  text.reserve(source.size() + kMaxSpellingUnits);
  text.resize(source.size());
  char16_t *out = text.data();
  std::uint32_t *off = nullptr;
  std::size_t k = 0;
  for (std::size_t i = 0; i < source.size(); ++i) {
    // Runs of ASCII while nothing has been dropped, eight units at a time: the usual case.
    if (!off) {
      while (i + 8 <= source.size()) {
        std::uint64_t w0, w1;
        std::memcpy(&w0, source.data() + i, 8);
        std::memcpy(&w1, source.data() + i + 4, 8);
        if ((w0 | w1) & (kLanes * 0xFF80))
          break;
        w0 = lower_ascii_lanes(w0);
        w1 = lower_ascii_lanes(w1);
        std::memcpy(out + i, &w0, 8);
        std::memcpy(out + i + 4, &w1, 8);
        i += 8;
      }
      k = i;
      if (i == source.size())
        break;
    }
    char16_t u = source[i];
    if (u >= 0x80) {
      u = lower_unit(u);
      if (u >= 0x300 && u <= 0x36F && u != 0x327 && k > 0 && is_vowel(out[k - 1])) {
        // An accent on a vowel is dropped; the mark stays inside the vowel's token.
        if (!off) {
          offsets.resize(source.size() + 1);
          off = offsets.data();
          for (std::size_t j = 0; j < k; ++j)
            off[j] = static_cast<std::uint32_t>(j);
        }
        continue;
      }
      u = fold_lowered(u);
    } else if (u >= u'A' && u <= u'Z') {
      u = static_cast<char16_t>(u + 32);
    }
    out[k] = u;
    if (off)
      off[k] = static_cast<std::uint32_t>(i);
    ++k;
  }
  text.resize(k);
  if (!off)
    return true;
  off[k] = static_cast<std::uint32_t>(source.size());
  offsets.resize(k + 1);
  return false;
}

} // namespace

NormalisedText normalise(std::u16string_view source) {
  NormalisedText n;
  if (normalise_into(source, n.text, n.offsets)) {
    n.offsets.resize(n.text.size() + 1);
    for (std::size_t j = 0; j < n.offsets.size(); ++j)
      n.offsets[j] = static_cast<std::uint32_t>(j);
  }
  return n;
}

namespace {

// The normalised text of a source, padded, with the way back to source offsets.
struct Normalised {
  std::u16string_view text; // followed by kMaxSpellingUnits padding units
  const std::uint32_t *offsets;
  bool identity; // every entry sits at its own source offset, and `offsets` is empty
  std::uint32_t source_at(std::size_t k) const {
    return identity ? static_cast<std::uint32_t>(k) : offsets[k];
  }
};

Normalised normalise_padded(std::u16string_view source, TokeniseScratch &scratch) {
  scratch.normalised.clear();
  scratch.offsets.clear();
  const bool identity = normalise_into(source, scratch.normalised, scratch.offsets);
  const std::size_t length = scratch.normalised.size();
  scratch.normalised.append(kMaxSpellingUnits, u'\0');
  return {std::u16string_view(scratch.normalised.data(), length), scratch.offsets.data(), identity};
}

// The tokeniser proper. It hands every token to `sink.token(kind, o, units, cp, hue, coda)`, with
// the token's place in the normalised text, so that a caller that wants only the glyphs writes
// them as they come instead of keeping token records.
template <typename Sink> void scan(const Normalised &normalised, Sink &sink) {
  const std::u16string_view text = normalised.text;
  const SpellingTrie::Walk trie = spelling_trie().walk();
  std::size_t o = 0;
  while (o < text.size()) {
    char16_t u = text[o];
    // Letters that can begin a spelling come first: they are most of any text, and none of them
    // is white space, an apostrophe or a numeral key, so testing them early changes no result.
    if (const std::uint16_t first = trie.step(SpellingTrie::kRoot, u)) {
      Match m = longest_match(trie, first, text.data() + o);
      if (!m.length) {
        sink.token(TokenKind::flag, o, 1); // c, h, q, x, ç on their own
        o += 1;
        continue;
      }
      std::size_t n = static_cast<std::size_t>(m.length);
      if (m.slot->coda && coda_follows(trie, text.data() + o + n)) {
        sink.token(TokenKind::zita, o, n + 1, m.slot->coda, m.slot->coda_hue, true);
        o += n + 1;
      } else {
        sink.token(TokenKind::zita, o, n, m.slot->syllable, m.slot->syllable_hue);
        o += n;
      }
      continue;
    }
    std::size_t units = 1;
    if (u == u' ') {
      sink.token(TokenKind::sp, o, 1);
    } else if (u == u'\n') {
      sink.token(TokenKind::nl, o, 1);
    } else if (is_white_space_unit(u)) {
      sink.token(TokenKind::sp, o, 1);
    } else if ((u == u'\'' || u == 0x2019) && o > 0 && o + 1 < text.size() &&
               is_letter_unit(text[o - 1]) && is_letter_unit(text[o + 1])) {
      sink.token(TokenKind::brk, o, 1);
    } else if (char32_t numeral = numeral_of(u)) {
      sink.token(TokenKind::pua, o, 1, numeral);
    } else if (u >= 0xD800 && u <= 0xDBFF && o + 1 < text.size() && text[o + 1] >= 0xDC00 &&
               text[o + 1] <= 0xDFFF) {
      // A character beyond the first plane is one token, never two halves of a surrogate pair.
      units = 2;
      sink.token(TokenKind::lit, o, 2);
    } else {
      sink.token(is_letter_unit(u) ? TokenKind::flag : TokenKind::lit, o, 1);
    }
    o += units;
  }
}

struct TokenSink {
  const Normalised &normalised;
  std::vector<Token> &out;
  void token(TokenKind kind, std::size_t o, std::size_t units, char32_t cp = 0,
             std::int16_t hue = -1, bool coda = false) {
    out.push_back(
        Token{kind, coda, hue, cp, normalised.source_at(o), normalised.source_at(o + units)});
  }
};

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

// Text in which normalisation drops no accent is converted without a normalised copy: each unit
// is looked up as normalisation would leave it, and every glyph is written as soon as its
// spelling is known. The tables below give, for that, what each trie node and each ASCII unit
// writes.

// One glyph, ready to be written: its UTF-8 bytes (padded, so that four can be stored at once)
// and its UTF-16 unit (every glyph of the tables is a character of the first plane).
struct ReadyGlyph {
  char bytes[4] = {};
  std::uint8_t size = 0;
  char16_t unit = 0;
  static ReadyGlyph of(char32_t cp) {
    ReadyGlyph g;
    g.unit = static_cast<char16_t>(cp);
    char16_t text[1] = {g.unit};
    g.size = static_cast<std::uint8_t>(encode_utf8(std::u16string_view(text, 1), g.bytes) - g.bytes);
    return g;
  }
};

// The trie as a machine that always takes a step: a unit that no key continues leads from a
// node to its stop state, which every later unit leaves as it is, and a table gives the state
// after any three units at once. Converting is bound by the chain from one token to the next
// (where a token ends decides where the next walk begins), so a walk has few loads one after
// the other and no test whose outcome varies from one syllable to the next.
//
// A state is a 32-bit value: its index times kCodes in the low 16 bits (so that a step is one
// addition and one load) and, for a stop state, what a token that begins there covers and
// writes, with the units it covers in the top bits, where one shift takes them out.
class GlyphMachine {
public:
  static constexpr std::uint32_t kCodes = SpellingTrie::kCodes;
  static constexpr std::uint32_t kIndex = 0xFFFF;
  // A unit that is a token of its own but writes what its neighbours decide (a carriage return,
  // an apostrophe) or what only the Unicode tables tell (a unit beyond ASCII).
  static constexpr std::uint8_t kSpecialCode = 28;

  static std::uint32_t advance(std::uint32_t v) { return v >> 29; } // units, 1 with no key
  // The token of `v` ends at a key that has a coda glyph (bit 19), and the walk `after` it
  // began at an n or m that begins no key of two units or more (bit 20): it takes that coda.
  static bool takes_coda(std::uint32_t v, std::uint32_t after) { return (v << 1 & after) >> 20 & 1; }
  // All ones where a token writes its own unit (ASCII, no key), else 0.
  static std::uint32_t source_unit_mask(std::uint32_t v) {
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(v << 10) >> 31);
  }
  static std::uint32_t special(std::uint32_t v) { return v >> 22 & 1; }
  static bool stopped(std::uint32_t v) { return v >> 23 & 1; }

  GlyphMachine() {
    const SpellingTrie &trie = spelling_trie();
    const SpellingTrie::Walk walk = trie.walk();
    // Units are looked up as normalisation leaves them: only those that lower-case, fold or lose
    // an accent differ from their own spelling code.
    code_.resize(0x10000);
    for (std::uint32_t u = 0; u < code_.size(); ++u)
      code_[u] = walk.code[u] || u < 0x80 ? walk.code[u] : kSpecialCode;
    auto fold = [&](char16_t u) {
      if (const std::uint32_t c = spelling_code(normalised_alone(u)))
        code_[u] = static_cast<std::uint8_t>(c);
      else if (u < 0x80)
        code_[u] = 0;
    };
    for (char16_t u = 0; u < 0x80; ++u)
      fold(u);
    for (std::size_t i = 0; i < unicode::kLowerCaseCount; ++i)
      fold(unicode::kLowerCase[i].unit);
    for (std::size_t i = 0; i < unicode::kVowelBaseCount; ++i)
      fold(unicode::kVowelBase[i].unit);
    fold(0x25B);
    fold(0x254);
    code_[u'\r'] = code_[u'\''] = kSpecialCode;

    // States 0 to nodes - 1 are the trie's nodes, nodes + k the stop state of node k, and
    // 2 * nodes the stop state of a special unit.
    const std::size_t nodes = trie.nodes();
    const std::size_t special = 2 * nodes;
    step_.resize((special + 1) * kCodes);
    ascii_base_ = static_cast<std::uint32_t>(2 * (special + 1));
    glyph_.resize(ascii_base_ + 0x80);
    std::vector<std::uint8_t> depth(nodes, 0), first(nodes, 0);
    std::vector<std::size_t> deepest_key(nodes, SpellingTrie::kNone);
    std::vector<std::uint32_t> stop_state(nodes, 0);
    // Children always come after their parents, so one pass in node order hands every node
    // the deepest key above it and the first unit of its spelling.
    for (std::size_t node = SpellingTrie::kRoot; node < nodes; ++node) {
      if (walk.key(static_cast<std::uint16_t>(node)))
        deepest_key[node] = node;
      for (std::uint32_t c = 0; c < kCodes; ++c) {
        if (const std::uint16_t child = walk.next[node][c]) {
          depth[child] = static_cast<std::uint8_t>(depth[node] + 1);
          first[child] = static_cast<std::uint8_t>(node == SpellingTrie::kRoot ? c : first[node]);
          deepest_key[child] = deepest_key[node];
        }
      }
      const std::size_t stop = nodes + node;
      std::uint32_t v = static_cast<std::uint32_t>(stop * kCodes) | 1u << 23;
      if (const SpellingSlot *slot = walk.key(static_cast<std::uint16_t>(deepest_key[node]))) {
        v |= std::uint32_t{depth[deepest_key[node]]} << 29 | (slot->coda ? 1u : 0u) << 19;
        glyph_[2 * stop] = ReadyGlyph::of(slot->syllable);
        if (slot->coda)
          glyph_[2 * stop + 1] = ReadyGlyph::of(slot->coda);
      } else if (first[node] < spelling_code(u'z') + 1 || node == SpellingTrie::kRoot) {
        v |= 1u << 29 | 1u << 21; // c, h, q, x on their own, or a unit that begins no spelling
      } else {
        v |= 1u << 29 | 1u << 22; // ç on its own: its unit is beyond ASCII
      }
      const bool nasal = first[node] == spelling_code(u'n') || first[node] == spelling_code(u'm');
      if (nasal && (deepest_key[node] == SpellingTrie::kNone || depth[deepest_key[node]] < 2))
        v |= 1u << 20;
      stop_state[node] = v;
    }
    const std::uint32_t special_stop =
        static_cast<std::uint32_t>(special * kCodes) | 1u << 29 | 1u << 22 | 1u << 23;
    for (std::size_t node = SpellingTrie::kRoot; node < nodes; ++node) {
      for (std::uint32_t c = 0; c < kCodes; ++c) {
        const std::uint16_t child = walk.next[node][c];
        std::uint32_t &to = step_[node * kCodes + c];
        to = child ? static_cast<std::uint32_t>(child * kCodes) : stop_state[node];
        if (node == SpellingTrie::kRoot && c == kSpecialCode)
          to = special_stop;
        step_[(nodes + node) * kCodes + c] = stop_state[node];
        step_[special * kCodes + c] = special_stop;
      }
    }
    // The kNone node is never reached.
    t3_.resize(kCodes * kCodes * kCodes);
    for (std::uint32_t i = 0; i < t3_.size(); ++i) {
      std::uint32_t v = SpellingTrie::kRoot * kCodes;
      for (std::uint32_t c : {i >> 10, i >> 5 & 31, i & 31})
        v = step_[(v & kIndex) + c];
      t3_[i] = static_cast<std::uint16_t>(v & kIndex);
    }

    for (char16_t u = 0; u < 0x80; ++u) {
      if (u == u'\n')
        ascii_[u] = ReadyGlyph::of(u'\n');
      else if (is_white_space_unit(u))
        ascii_[u] = ReadyGlyph::of(u' ');
      else
        ascii_[u] = ReadyGlyph::of(u); // a letter with no syllable or any other character
    }
    for (const NumeralEntry &n : numeral_table())
      ascii_[n.key] = ReadyGlyph::of(n.cp);
    std::copy(ascii_.begin(), ascii_.end(), glyph_.begin() + ascii_base_);
  }

  // The arrays, by value, for the same reason as SpellingTrie::Walk.
  struct View {
    const std::uint8_t *code;
    const std::uint32_t *step; // by state index + code
    const std::uint16_t *t3;   // by three codes, five bits each: the state's index
    // By 2 * state index / kCodes, + 1 for the coda glyph; from ascii_base on, by ASCII unit
    // what one that is a token of its own writes.
    const ReadyGlyph *glyph;
    std::uint32_t ascii_base;
  };
  View view() const { return {code_.data(), step_.data(), t3_.data(), glyph_.data(), ascii_base_}; }

private:
  std::vector<std::uint8_t> code_; // spelling code of every unit as normalisation leaves it
  std::vector<std::uint32_t> step_;
  std::vector<std::uint16_t> t3_;
  std::vector<ReadyGlyph> glyph_;
  std::array<ReadyGlyph, 128> ascii_{};
  std::uint32_t ascii_base_ = 0;
};

const GlyphMachine &glyph_machine() {
  static const GlyphMachine machine;
  return machine;
}

bool is_letter_when_normalised(char16_t u) {
  return u < 0x80 ? ((u | 0x20) >= u'a' && (u | 0x20) <= u'z') : is_letter_unit(normalised_alone(u));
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
  for (std::size_t k = p + 2; !GlyphMachine::stopped(v); ++k) [[unlikely]]
    v = m.step[(v & GlyphMachine::kIndex) + (packed[k] & 31u)];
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
                  const std::array<std::size_t, kStretches + 1> &bounds, Unit *out,
                  bool keep_crlf, std::index_sequence<K...>) {
  constexpr std::size_t kRoom = sizeof(Unit) == 1 ? 3 : 1; // units written per unit at most
  std::array<Cursor<Unit>, kStretches> c{
      Cursor<Unit>{bounds[K], bounds[K + 1], walk_at(m, packed, bounds[K]), out + kRoom * bounds[K]}...};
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

void tokenise(std::u16string_view source, std::vector<Token> &out, TokeniseScratch &scratch) {
  out.clear();
  const Normalised normalised = normalise_padded(source, scratch);
  out.reserve(normalised.text.size() / 2 + 1);
  TokenSink sink{normalised, out};
  scan(normalised, sink);
}

void tokenise(std::u16string_view source, std::vector<Token> &out) {
  TokeniseScratch scratch;
  tokenise(source, out, scratch);
}

std::vector<Token> tokenise(std::u16string_view source) {
  std::vector<Token> out;
  tokenise(source, out);
  return out;
}

std::u16string token_glyph(const Token &token, std::u16string_view source) {
  switch (token.kind) {
  case TokenKind::nl:
    return u"\n";
  case TokenKind::sp:
    return u" ";
  case TokenKind::brk:
    return {};
  case TokenKind::pua:
  case TokenKind::zita: {
    std::u16string g;
    append_code_point(g, token.cp);
    return g;
  }
  default:
    return std::u16string(source.substr(token.at, token.end - token.at));
  }
}

std::u16string token_latin(const Token &token, std::u16string_view source) {
  if (token.kind == TokenKind::nl)
    return u"line break";
  if (token.kind == TokenKind::sp)
    return u"space";
  return std::u16string(source.substr(token.at, token.end - token.at));
}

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

std::optional<GlideCompletion> glide_completion(std::u16string_view text) {
  auto is_az = [](char16_t u) { return u >= u'a' && u <= u'z'; };
  for (std::size_t len : {5u, 4u, 3u, 2u}) {
    if (len > text.size())
      continue;
    std::u16string stem;
    for (char16_t u : text.substr(text.size() - len))
      stem.push_back(lower_unit(u));
    bool letters = true;
    for (char16_t u : stem)
      letters = letters && is_az(u);
    if (!letters || (stem.back() != u'i' && stem.back() != u'u') || !syllable_cp(stem))
      continue;
    if (len < text.size()) {
      char16_t before = lower_unit(text[text.size() - len - 1]);
      if (is_az(before) && !is_vowel(before))
        continue;
    }
    GlideCompletion result{stem, {}};
    for (char16_t v : std::u16string_view(u"aeiou")) {
      std::u16string key = stem + v;
      if (syllable_cp(key))
        result.opts.push_back({v, key});
    }
    if (!result.opts.empty())
      return result;
  }
  return std::nullopt;
}

} // namespace tulondo
