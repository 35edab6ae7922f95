// Conversions between UTF-8 and UTF-16 for the edges of the system (files, JSON, tests).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

namespace tulondo {

struct Utf8Error {
  std::size_t offset; // byte offset of the first byte of the bad sequence
  std::string reason;
};

// Strict decoding: overlong forms, surrogates and code points above U+10FFFF are errors.
std::variant<std::u16string, Utf8Error> utf8_to_utf16(std::string_view bytes);
// Lone surrogates become U+FFFD.
std::string utf16_to_utf8(std::u16string_view text);
std::u16string ascii_to_utf16(std::string_view ascii);
// Appends the UTF-16 form of a code point (one unit in the BMP, a surrogate pair above it).
void append_code_point(std::u16string &out, char32_t cp);

} // namespace tulondo
