#include "tulondo/transliterate.hpp"
#include "spelling_index.hpp"
#include "tulondo/syllables.hpp"
#include "tulondo/utf.hpp"

#include <algorithm>
#include <array>
#include <cstring>

namespace tulondo {

namespace {

bool is_vowel(char16_t u) {
  return u == u'a' || u == u'e' || u == u'i' || u == u'o' || u == u'u';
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
      if (u == 0x25B) {
        u = u'e';
      } else if (u == 0x254) {
        u = u'o';
      } else if (u >= 0x300 && u <= 0x36F && u != 0x327 && k > 0 && is_vowel(out[k - 1])) {
        // An accent on a vowel is dropped; the mark stays inside the vowel's token.
        if (!off) {
          offsets.resize(source.size() + 1);
          off = offsets.data();
          for (std::size_t j = 0; j < k; ++j)
            off[j] = static_cast<std::uint32_t>(j);
        }
        continue;
      } else if (char16_t base = accented_vowel_base(u)) {
        u = base;
      }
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
  char16_t *end = write_glyphs(
      source, out.data(), scratch,
      [](char16_t *o, std::u16string_view text) { return std::copy(text.begin(), text.end(), o); },
      false);
  out.resize(static_cast<std::size_t>(end - out.data()));
}

char *write_mandombe_utf8(std::u16string_view source, char *out, TokeniseScratch &scratch,
                          LineEnds line_ends) {
  return write_glyphs(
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
