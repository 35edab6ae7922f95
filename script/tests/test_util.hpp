/*
 * Converts between UTF-8 and UTF-16 for the tests; u16 throws std::bad_variant_access if its input
 * doesn't decode to text.
 */
#pragma once

#include "tulondo/utf.hpp"

#include <string>
#include <string_view>

namespace tulondo::testing {

inline std::u16string u16(std::string_view utf8) {
  return std::get<std::u16string>(utf8_to_utf16(utf8));
}
inline std::string u8(std::u16string_view text) {
  return utf16_to_utf8(text);
}
inline std::u16string chr(char32_t cp) {
  std::u16string s;
  append_code_point(s, cp);
  return s;
}

} // namespace tulondo::testing
