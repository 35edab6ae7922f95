/*
 * Lowercases and classifies single UTF-16 units, settling low values by plain comparison and the
 * rest by binary search in tables that must stay sorted.
 */
#include "tulondo/transliterate.hpp"
#include "unicode_tables.hpp"

#include <algorithm>

namespace tulondo {

namespace {

char16_t find_pair(const unicode::UnitPair *table, std::size_t count, char16_t unit) {
  const auto *end = table + count;
  const auto *it = std::lower_bound(
      table, end, unit, [](const unicode::UnitPair &p, char16_t u) { return p.unit < u; });
  // lower_bound may stop at a larger unit, hence the equality test; 0 means no entry.
  return it != end && it->unit == unit ? it->value : 0;
}

} // namespace

char16_t lower_unit(char16_t unit) {
  if (unit < 0x80)
    return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit + 32) : unit;
  char16_t lower = find_pair(unicode::kLowerCase, unicode::kLowerCaseCount, unit);
  return lower ? lower : unit;
}

bool is_letter_unit(char16_t unit) {
  // Setting bit 0x20 folds case: 'A' 0x41 becomes 0x61, while '@' 0x40 becomes 0x60, just below
  // 'a'.
  if (unit < 0x80)
    return (unit | 0x20) >= u'a' && (unit | 0x20) <= u'z';
  const auto *end = unicode::kLetterRanges + unicode::kLetterRangeCount;
  const auto *it =
      std::upper_bound(unicode::kLetterRanges, end, unit,
                       [](char16_t u, const unicode::UnitRange &r) { return u < r.first; });
  // Only the last range starting at or before unit can hold it.
  return it != unicode::kLetterRanges && unit <= (it - 1)->last;
}

char16_t accented_vowel_base(char16_t unit) {
  if (unit < 0xC0)
    return 0;
  return find_pair(unicode::kVowelBase, unicode::kVowelBaseCount, unit);
}

} // namespace tulondo
