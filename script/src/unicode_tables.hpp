// Tables generated from UnicodeData.txt (see tools/unicode); sorted by code unit.
#pragma once

#include <cstddef>

namespace tulondo::unicode {

struct UnitRange {
  char16_t first;
  char16_t last;
};
struct UnitPair {
  char16_t unit;
  char16_t value;
};

extern const UnitRange kLetterRanges[];
extern const std::size_t kLetterRangeCount;
extern const UnitPair kLowerCase[];
extern const std::size_t kLowerCaseCount;
extern const UnitPair kVowelBase[];
extern const std::size_t kVowelBaseCount;

} // namespace tulondo::unicode
