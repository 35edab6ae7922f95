// Tokenising: the Syllable and Nasal-coda tables as a trie, and the scan that cuts a normalised
// text into glyph tokens and hands each to a sink.
#pragma once

#include "normalise.hpp"
#include "spelling_index.hpp"
#include "tulondo/syllables.hpp"

#include <array>
#include <cstdint>
#include <vector>

namespace tulondo::tokeniser {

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
  SpellingTrie();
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

const SpellingTrie &spelling_trie();

// The longest Syllable-table key at text[o…], where `first` is the node of text[o] (not kNone).
// `text` is followed by padding units that begin no spelling, so the walk needs no length check.
inline Match longest_match(SpellingTrie::Walk trie, std::uint16_t first, const char16_t *text) {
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
inline bool coda_follows(SpellingTrie::Walk trie, const char16_t *text) {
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

inline char32_t numeral_of(char16_t u) {
  static const AsciiNumerals table;
  return u < 128 ? table.cp[u] : 0;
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

} // namespace tulondo::tokeniser
