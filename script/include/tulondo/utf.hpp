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
// The same, writing at `out`, which has room for one unit per byte.
struct Utf8Decoding {
  std::size_t units; // written, up to the bad sequence if there is one
  std::optional<Utf8Error> error;
};
Utf8Decoding decode_utf8(std::string_view bytes, char16_t *out);
// How many bytes at the end begin a sequence that is not complete yet (0 to 3): a reader that
// gets its input in pieces keeps them for the next piece.
std::size_t utf8_unfinished_tail(std::string_view bytes);
// Lone surrogates become U+FFFD.
std::string utf16_to_utf8(std::u16string_view text);
void append_utf16_as_utf8(std::u16string_view text, std::string &out);

// Writes the UTF-8 form of `text` at `out`, which has room for three bytes per unit (a
// surrogate pair gives four bytes for its two units), and answers the end of what it wrote.
// Inline because converters call it for every token.
inline char *encode_utf8(std::u16string_view text, char *out) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t cp = text[i];
    if (cp < 0x80) {
      *out++ = static_cast<char>(cp);
      continue;
    }
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[++i] - 0xDC00);
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    if (cp < 0x800) {
      *out++ = static_cast<char>(0xC0 | cp >> 6);
    } else {
      if (cp < 0x10000) {
        *out++ = static_cast<char>(0xE0 | cp >> 12);
      } else {
        *out++ = static_cast<char>(0xF0 | cp >> 18);
        *out++ = static_cast<char>(0x80 | (cp >> 12 & 0x3F));
      }
      *out++ = static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    }
    *out++ = static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}
std::u16string ascii_to_utf16(std::string_view ascii);
// Appends the UTF-16 form of a code point (one unit in the BMP, a surrogate pair above it).
void append_code_point(std::u16string &out, char32_t cp);

} // namespace tulondo
