/*
 * Two strict decoders turn text into bytes, one for JSON number arrays and one for padded Base64.
 * Each gives nullopt for the whole input at the first character that does not fit, so a caller
 * never receives a partial result. They keep no state between calls and share only the result
 * type; the lookup table, filled at compile time, serves the Base64 side.
 */
#include "byte_array.hpp"

#include <array>

namespace tulondo {
namespace {

bool is_space(char c) {
  return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

constexpr std::array<std::int8_t, 256> base64_values = [] {
  std::array<std::int8_t, 256> values{};
  // Characters outside the alphabet, '=' among them, keep -1, which the decoder recognizes by its
  // sign.
  values.fill(-1);
  constexpr std::string_view alphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (std::size_t i = 0; i < alphabet.size(); ++i) {
    values[static_cast<unsigned char>(alphabet[i])] = static_cast<std::int8_t>(i);
  }
  return values;
}();

} // namespace

std::optional<std::vector<std::uint8_t>> bytes_from_json_array(std::string_view json) {
  std::size_t i = 0;
  auto skip_space = [&] {
    while (i < json.size() && is_space(json[i]))
      ++i;
  };
  skip_space();
  if (i >= json.size() || json[i] != '[')
    return std::nullopt;
  ++i;
  std::vector<std::uint8_t> bytes;
  bytes.reserve(json.size() / 3);
  skip_space();
  if (i < json.size() && json[i] == ']') {
    ++i;
  } else {
    for (;;) {
      skip_space();
      const std::size_t start = i;
      unsigned value = 0;
      // Stopping after four digits keeps value at 9999 or less, so a long run of digits cannot
      // overflow it; the fourth digit alone is enough for the refusal below.
      while (i < json.size() && json[i] >= '0' && json[i] <= '9' && i - start < 4) {
        value = value * 10 + static_cast<unsigned>(json[i] - '0');
        ++i;
      }
      const std::size_t digits = i - start;
      // JSON allows no leading zeros, so "007" is no number and is refused like any other.
      if (digits == 0 || digits > 3 || value > 255 || (digits > 1 && json[start] == '0')) {
        return std::nullopt;
      }
      bytes.push_back(static_cast<std::uint8_t>(value));
      skip_space();
      if (i >= json.size())
        return std::nullopt;
      if (json[i] == ',') {
        ++i;
        // A comma demands another number: "[1,]" comes back here, finds no digit before the
        // bracket and is refused.
        continue;
      }
      if (json[i] != ']')
        return std::nullopt; // '.', 'e', or anything else after the digits
      ++i;
      break;
    }
  }
  skip_space();
  if (i != json.size())
    return std::nullopt;
  return bytes;
}

std::optional<std::vector<std::uint8_t>> bytes_from_base64(std::string_view text) {
  if (text.size() % 4 != 0)
    return std::nullopt;
  if (text.empty())
    return std::vector<std::uint8_t>();
  std::size_t padding = 0;
  if (text.back() == '=')
    ++padding;
  // The text holds at least four characters here, so looking two from the end stays inside it.
  if (padding == 1 && text[text.size() - 2] == '=')
    ++padding;
  const auto value = [&](std::size_t at) {
    return static_cast<std::int32_t>(base64_values[static_cast<unsigned char>(text[at])]);
  };
  // The size is exact, so the writes through out need no bounds check: "aGk=" gives 4 / 4 * 3 - 1
  // = 2 bytes.
  std::vector<std::uint8_t> bytes(text.size() / 4 * 3 - padding);
  std::uint8_t *out = bytes.data();
  // Every group but the last has four digits and no padding: the hot loop checks all four at
  // once, since an invalid digit has the value -1 and so sets the sign bit of the OR.
  const std::size_t last = text.size() - 4;
  for (std::size_t i = 0; i < last; i += 4) {
    const std::int32_t a = value(i), b = value(i + 1), c = value(i + 2), d = value(i + 3);
    if ((a | b | c | d) < 0)
      return std::nullopt;
    const auto group = static_cast<std::uint32_t>(a << 18 | b << 12 | c << 6 | d);
    *out++ = static_cast<std::uint8_t>(group >> 16);
    *out++ = static_cast<std::uint8_t>(group >> 8);
    *out++ = static_cast<std::uint8_t>(group);
  }
  std::uint32_t group = 0;
  for (std::size_t k = 0; k < 4; ++k) {
    // Only the counted '=' at the end become zero bits; one elsewhere has the value -1 and is
    // refused. For "aGk=" the digits 26, 6, 36 and 0 make 0x686900, of which 0x68 and 0x69 are
    // written.
    const bool padded = k >= 4 - padding;
    const std::int32_t digit = padded ? 0 : value(last + k);
    if (digit < 0)
      return std::nullopt;
    group = (group << 6) | static_cast<std::uint32_t>(digit);
  }
  *out++ = static_cast<std::uint8_t>(group >> 16);
  if (padding < 2)
    *out++ = static_cast<std::uint8_t>(group >> 8);
  if (padding < 1)
    *out++ = static_cast<std::uint8_t>(group);
  return bytes;
}

} // namespace tulondo
