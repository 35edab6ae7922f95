// The JSON test fixtures that the native tests and the page's wasm tests share, read through
// nlohmann/json. Strings come out as UTF-16, with \u escapes taken unit by unit, so that a
// fixture can hold lone surrogates as the page's strings can: the parser refuses those, so each
// is handed to it as a character set aside for it and turned back afterwards.
#pragma once

#include "tulondo/utf.hpp"

#include <nlohmann/json.hpp>

#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tulondo::testing {

// A parsed value as a tagged struct: type says which of the other members holds the data, and the
// rest keep their defaults. A default Json is therefore the JSON null, which the reader relies on
// when it meets null.
struct Json {
  enum class Type { null, boolean, number, string, array, object } type = Type::null;
  bool boolean = false;
  double number = 0;
  std::u16string string;
  std::vector<Json> array;
  std::map<std::string, Json> object;

  // Throws on a missing key as well as on a value that isn't an object, so a misspelt fixture
  // field stops the test rather than reading as null. The reference lives no longer than this
  // Json.
  const Json &operator[](const std::string &key) const {
    auto it = object.find(key);
    if (type != Type::object || it == object.end())
      throw std::runtime_error("fixture: no field " + key);
    return it->second;
  }
};

namespace fixture {

// U+10F800 to U+10FFFF (private use) stand for the lone surrogates U+D800 to U+DFFF.
inline constexpr char32_t kLoneBase = 0x10F800;

inline int hex_digit(char c) {
  return c >= '0' && c <= '9'   ? c - '0'
         : c >= 'a' && c <= 'f' ? c - 'a' + 10
         : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                : -1;
}

// The four hex digits at `at` as a unit, or -1.
inline long escaped_unit(std::string_view text, std::size_t at) {
  if (at + 4 > text.size())
    return -1;
  long v = 0;
  for (std::size_t i = at; i < at + 4; ++i) {
    const int d = hex_digit(text[i]);
    if (d < 0)
      return -1;
    v = v * 16 + d;
  }
  return v;
}

inline void escape_unit(std::string &out, unsigned unit) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4)
    out += kHex[unit >> shift & 0xF];
}

// The text with every lone surrogate escape written as the escaped pair of the character that
// stands for it.
inline std::string with_lone_surrogates_marked(std::string_view text) {
  if (text.find("\xF4\x8F") != std::string_view::npos)
    throw std::runtime_error("fixture: holds a character of U+10F800 to U+10FFFF, which stand "
                             "for lone surrogates here");
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 >= text.size()) {
      out += text[i];
      continue;
    }
    const long unit = text[i + 1] == 'u' ? escaped_unit(text, i + 2) : -1;
    if (unit < 0xD800 || unit > 0xDFFF) {
      out.append(text.substr(i, 2)); // the escaped character, a backslash among them
      ++i;
      continue;
    }
    const long low =
        unit <= 0xDBFF && i + 7 < text.size() && text[i + 6] == '\\' && text[i + 7] == 'u'
            ? escaped_unit(text, i + 8)
            : -1;
    if (low >= 0xDC00 && low <= 0xDFFF) {
      if (unit >= 0xDBFE)
        throw std::runtime_error("fixture: holds a character of U+10F800 to U+10FFFF, which "
                                 "stand for lone surrogates here");
      out.append(text.substr(i, 12));
      i += 11;
      continue;
    }
    const char32_t marker = kLoneBase + static_cast<char32_t>(unit - 0xD800) - 0x10000;
    escape_unit(out, 0xD800 + (marker >> 10));
    escape_unit(out, 0xDC00 + (marker & 0x3FF));
    i += 5;
  }
  return out;
}

// UTF-8 from the parser as UTF-16, the stand-ins turned back into lone surrogates.
inline std::u16string units_of(const std::string &utf8) {
  auto decoded = utf8_to_utf16(utf8);
  if (!std::holds_alternative<std::u16string>(decoded))
    throw std::runtime_error("fixture: invalid UTF-8");
  std::u16string units = std::get<std::u16string>(decoded), out;
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char16_t u = units[i];
    if (u >= 0xDBFE && u <= 0xDBFF && i + 1 < units.size()) {
      const char32_t cp = 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00);
      out.push_back(static_cast<char16_t>(0xD800 + (cp - kLoneBase)));
      ++i;
    } else {
      out.push_back(u);
    }
  }
  return out;
}

inline Json from_parsed(const nlohmann::json &value) {
  Json v;
  switch (value.type()) {
  case nlohmann::json::value_t::boolean:
    v.type = Json::Type::boolean;
    v.boolean = value.get<bool>();
    break;
  case nlohmann::json::value_t::number_integer:
  case nlohmann::json::value_t::number_unsigned:
  case nlohmann::json::value_t::number_float:
    v.type = Json::Type::number;
    v.number = value.get<double>();
    break;
  case nlohmann::json::value_t::string:
    v.type = Json::Type::string;
    v.string = units_of(value.get_ref<const std::string &>());
    break;
  case nlohmann::json::value_t::array:
    v.type = Json::Type::array;
    for (const auto &item : value)
      v.array.push_back(from_parsed(item));
    break;
  case nlohmann::json::value_t::object:
    v.type = Json::Type::object;
    for (const auto &[key, item] : value.items())
      v.object[utf16_to_utf8(units_of(key))] = from_parsed(item);
    break;
  default:
    break;
  }
  return v;
}

} // namespace fixture

inline Json parse_fixture(std::string_view text) {
  try {
    return fixture::from_parsed(nlohmann::json::parse(fixture::with_lone_surrogates_marked(text)));
  } catch (const nlohmann::json::exception &e) {
    throw std::runtime_error(std::string("fixture: ") + e.what());
  }
}

inline Json read_fixture(const std::string &name) {
  const std::string path = std::string(TULONDO_FIXTURE_DIR) + "/" + name;
  std::ifstream in(path, std::ios::binary);
  if (!in)
    throw std::runtime_error("cannot open " + path);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return parse_fixture(bytes.str());
}

} // namespace tulondo::testing
