// Building the converter's state machine from the spelling trie and the Unicode tables.
#include "glyph_machine.hpp"
#include "unicode_tables.hpp"

#include <algorithm>

namespace tulondo::tokeniser {

GlyphMachine::GlyphMachine() {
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

const GlyphMachine &glyph_machine() {
  static const GlyphMachine machine;
  return machine;
}

} // namespace tulondo::tokeniser
