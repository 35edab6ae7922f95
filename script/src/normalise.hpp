// Normalising for the tokeniser: lower case, ɛ and ɔ folded, accents on vowels dropped, with
// the way back from the normalised text to source offsets.
#pragma once

#include "tulondo/transliterate.hpp"

#include <cstdint>
#include <string_view>

namespace tulondo::tokeniser {

inline bool is_vowel(char16_t u) {
  return u == u'a' || u == u'e' || u == u'i' || u == u'o' || u == u'u';
}

// What normalisation makes of a lower-cased unit other than an accent it drops: ɛ and ɔ become
// e and o, a precomposed accented vowel its bare vowel.
inline char16_t fold_lowered(char16_t u) {
  if (u == 0x25B)
    return u'e';
  if (u == 0x254)
    return u'o';
  const char16_t base = accented_vowel_base(u);
  return base ? base : u;
}

// A unit as normalisation leaves it when no accent is dropped before it.
inline char16_t normalised_alone(char16_t u) {
  return fold_lowered(lower_unit(u));
}

// Four UTF-16 units in one 64-bit word, one per 16-bit lane.
inline constexpr std::uint64_t kLanes = 0x0001000100010001u;

// The normalised text of a source, padded, with the way back to source offsets.
struct Normalised {
  std::u16string_view text; // followed by kMaxSpellingUnits padding units
  const std::uint32_t *offsets;
  bool identity; // every entry sits at its own source offset, and `offsets` is empty
  std::uint32_t source_at(std::size_t k) const {
    return identity ? static_cast<std::uint32_t>(k) : offsets[k];
  }
};

// Normalises `source` into the scratch's buffers, followed by padding units that begin no
// spelling.
Normalised normalise_padded(std::u16string_view source, TokeniseScratch &scratch);

} // namespace tulondo::tokeniser
