// Conversions between UTF-8 and UTF-16 for the edges of the system (files, JSON, tests).
#pragma once

#include <cstddef>
#include <optional>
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
// The same, appending to `out`. On an error `out` holds the text before the bad sequence.
std::optional<Utf8Error> append_utf8_as_utf16(std::string_view bytes, std::u16string &out);
// How many bytes at the end begin a sequence that is not complete yet (0 to 3): a reader that
// gets its input in pieces keeps them for the next piece.
std::size_t utf8_unfinished_tail(std::string_view bytes);
// Lone surrogates become U+FFFD.
std::string utf16_to_utf8(std::u16string_view text);
void append_utf16_as_utf8(std::u16string_view text, std::string &out);
std::u16string ascii_to_utf16(std::string_view ascii);
// Appends the UTF-16 form of a code point (one unit in the BMP, a surrogate pair above it).
void append_code_point(std::u16string &out, char32_t cp);

} // namespace tulondo
