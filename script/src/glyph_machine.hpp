// The converter's state machine: the spelling trie as a machine that always takes a step, with
// the glyph every stop state writes, ready as UTF-8 and UTF-16.
#pragma once

#include "tokenise.hpp"

#include <array>
#include <cstdint>
#include <vector>

namespace tulondo::tokeniser {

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
    g.size =
        static_cast<std::uint8_t>(encode_utf8(std::u16string_view(text, 1), g.bytes) - g.bytes);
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
  static bool takes_coda(std::uint32_t v, std::uint32_t after) {
    return (v << 1 & after) >> 20 & 1;
  }
  // All ones where a token writes its own unit (ASCII, no key), else 0.
  static std::uint32_t source_unit_mask(std::uint32_t v) {
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(v << 10) >> 31);
  }
  static std::uint32_t special(std::uint32_t v) { return v >> 22 & 1; }
  static bool stopped(std::uint32_t v) { return v >> 23 & 1; }

  GlyphMachine();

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

const GlyphMachine &glyph_machine();

} // namespace tulondo::tokeniser
