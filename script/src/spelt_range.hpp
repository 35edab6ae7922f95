// The code points that read back as spellings: U+E030 (numerals) to U+E7B2 (the last coda),
// plus the plain full stop.
#pragma once

#include "tulondo/syllables.hpp"

namespace tulondo {

inline constexpr char32_t kSpeltFirst = kNumeralBase;
inline constexpr char32_t kSpeltLast = kCodaLast;

} // namespace tulondo
