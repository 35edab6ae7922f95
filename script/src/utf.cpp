#include "tulondo/utf.hpp"

#include <bit>
#include <cstdint>
#include <cstring>

namespace tulondo {

namespace {

// Sixteen bytes at a time while they are all ASCII, which is most text: one test per block, and
// a widening copy the compiler does many units at once. The block is read into a local array
// first, since stores through `out` could otherwise change the bytes still to be read.
std::size_t copy_ascii_run(const unsigned char *s, std::size_t n, char16_t *out) {
  std::size_t i = 0;
  while (i + 16 <= n) {
    unsigned char block[16];
    std::memcpy(block, s + i, 16);
    std::uint64_t w0, w1;
    std::memcpy(&w0, block, 8);
    std::memcpy(&w1, block + 8, 8);
    if ((w0 | w1) & 0x8080808080808080u)
      break;
    for (std::size_t j = 0; j < 16; ++j)
      out[i + j] = block[j];
    i += 16;
  }
  return i;
}

} // namespace

Utf8Decoding decode_utf8(std::string_view bytes, char16_t *out) {
  const auto *s = reinterpret_cast<const unsigned char *>(bytes.data());
  const std::size_t n = bytes.size();
  std::size_t k = 0;
  auto fail = [&](std::size_t at, const char *reason) {
    return Utf8Decoding{k, Utf8Error{at, reason}};
  };
  for (std::size_t i = 0; i < n;) {
    unsigned char b = s[i];
    if (b < 0x80) {
      std::size_t run = copy_ascii_run(s + i, n - i, out + k);
      if (run == 0) {
        out[k++] = b;
        run = 1;
      } else {
        k += run;
      }
      i += run;
      continue;
    }
    if ((b & 0xF0) == 0xE0) {
      // Runs of three-byte sequences (the private-use glyphs, most of any Mandombe text), each
      // checked and decoded without a loop; a single ASCII byte between two of them (a space)
      // is taken too. Anything else, a fault among it, is left to the general decoding below.
      const std::size_t start = i;
      auto glyph = [](std::uint64_t b) { // a private-use character from its three bytes
        return static_cast<char16_t>(0xE000 | (b >> 2 & 0x0FC0) | (b >> 16 & 0x3F));
      };
      while (i + 4 <= n) {
        if (i + 8 <= n) {
          // Two characters of the private-use block (lead byte EE, nothing to check beyond
          // the continuation bytes) side by side, or with a space before or between them.
          std::uint64_t x;
          std::memcpy(&x, s + i, 8);
          if constexpr (std::endian::native == std::endian::big)
            x = __builtin_bswap64(x);
          if ((x & 0xC0C0FFC0C0FFu) == 0x8080EE8080EEu) {
            out[k] = glyph(x);
            out[k + 1] = glyph(x >> 24);
            k += 2;
            i += 6;
            continue;
          }
          if ((x & 0xC0C0FFFFC0C0FFu) == 0x8080EE208080EEu) {
            out[k] = glyph(x);
            out[k + 1] = u' ';
            out[k + 2] = glyph(x >> 32);
            k += 3;
            i += 7;
            continue;
          }
          if ((x & 0xC0C0FFC0C0FFFFu) == 0x8080EE8080EE20u) {
            out[k] = u' ';
            out[k + 1] = glyph(x >> 8);
            out[k + 2] = glyph(x >> 32);
            k += 3;
            i += 7;
            continue;
          }
        }
        // One character of three bytes, or an ASCII byte before one.
        std::uint32_t w;
        std::memcpy(&w, s + i, 4);
        if constexpr (std::endian::native == std::endian::big)
          w = __builtin_bswap32(w);
        if ((w & 0x80) == 0) {
          if ((w >> 8 & 0xF0) != 0xE0)
            break;
          out[k++] = static_cast<char16_t>(w & 0x7F);
          ++i;
          continue;
        }
        if ((w & 0xC0C0F0) != 0x8080E0)
          break;
        const char32_t c = (w & 0x0F) << 12 | (w >> 2 & 0x0FC0) | (w >> 16 & 0x3F);
        if (c < 0x800 || c >> 11 == 0x1B) // overlong, or a surrogate
          break;
        out[k++] = static_cast<char16_t>(c);
        i += 3;
      }
      if (i > start)
        continue;
    }
    std::size_t len;
    char32_t cp, min;
    if ((b & 0xE0) == 0xC0) {
      len = 2, cp = b & 0x1F, min = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
      len = 3, cp = b & 0x0F, min = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
      len = 4, cp = b & 0x07, min = 0x10000;
    } else {
      return fail(i, (b & 0xC0) == 0x80 ? "unexpected continuation byte" : "invalid lead byte");
    }
    if (i + len > n)
      return fail(i, "truncated sequence");
    for (std::size_t j = 1; j < len; ++j) {
      if ((s[i + j] & 0xC0) != 0x80)
        return fail(i, "truncated sequence");
      cp = cp << 6 | (s[i + j] & 0x3F);
    }
    if (cp < min)
      return fail(i, "overlong encoding");
    if (cp >= 0xD800 && cp <= 0xDFFF)
      return fail(i, "encoded surrogate");
    if (cp > 0x10FFFF)
      return fail(i, "code point above U+10FFFF");
    if (cp < 0x10000) {
      out[k++] = static_cast<char16_t>(cp);
    } else {
      out[k++] = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      out[k++] = static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    }
    i += len;
  }
  return {k, std::nullopt};
}

std::optional<Utf8Error> append_utf8_as_utf16(std::string_view bytes, std::u16string &out) {
  // No sequence gives more units than it has bytes, so this is room enough; trimmed after.
  const std::size_t start = out.size();
  out.resize(start + bytes.size());
  Utf8Decoding d = decode_utf8(bytes, out.data() + start);
  out.resize(start + d.units);
  return d.error;
}

std::variant<std::u16string, Utf8Error> utf8_to_utf16(std::string_view bytes) {
  std::u16string out;
  if (auto error = append_utf8_as_utf16(bytes, out))
    return *error;
  return out;
}

std::size_t utf8_unfinished_tail(std::string_view bytes) {
  // Only the last three bytes can belong to a sequence that more bytes would complete.
  const std::size_t n = bytes.size();
  for (std::size_t back = 1; back <= 3 && back <= n; ++back) {
    auto b = static_cast<unsigned char>(bytes[n - back]);
    if ((b & 0xC0) == 0x80)
      continue; // a continuation byte: look further back for its lead
    std::size_t len = (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 1;
    return len > back ? back : 0;
  }
  return 0;
}

void append_utf16_as_utf8(std::u16string_view text, std::string &out) {
  const std::size_t start = out.size();
  out.resize(start + 3 * text.size());
  char *end = encode_utf8(text, out.data() + start);
  out.resize(static_cast<std::size_t>(end - out.data()));
}

std::string utf16_to_utf8(std::u16string_view text) {
  std::string out;
  append_utf16_as_utf8(text, out);
  return out;
}

void append_code_point(std::u16string &out, char32_t cp) {
  if (cp < 0x10000) {
    out.push_back(static_cast<char16_t>(cp));
  } else {
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  }
}

std::u16string ascii_to_utf16(std::string_view ascii) {
  return std::u16string(ascii.begin(), ascii.end());
}

} // namespace tulondo
