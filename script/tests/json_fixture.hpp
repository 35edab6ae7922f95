// A small JSON reader for the test fixtures that the native tests and the page's wasm tests
// share. Strings come out as UTF-16, with \u escapes taken unit by unit, so that a fixture can
// hold lone surrogates as the page's strings can.
#pragma once

#include "tulondo/utf.hpp"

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

class JsonReader {
public:
  explicit JsonReader(std::string_view text) : s_(text) {}

  Json document() {
    Json value = read();
    skip();
    if (i_ != s_.size())
      fail("text after the value");
    return value;
  }

private:
  [[noreturn]] void fail(const std::string &what) const {
    throw std::runtime_error("fixture: " + what + " at byte " + std::to_string(i_));
  }

  void skip() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\n' || s_[i_] == '\r' || s_[i_] == '\t'))
      ++i_;
  }

  // Skips white space first, and that stays skipped when the answer is false.
  bool take(char c) {
    skip();
    if (i_ < s_.size() && s_[i_] == c) {
      ++i_;
      return true;
    }
    return false;
  }

  void expect(char c) {
    if (!take(c))
      fail(std::string("expected ") + c);
  }

  Json read() {
    skip();
    if (i_ >= s_.size())
      fail("unexpected end");
    Json v;
    const char c = s_[i_];
    if (c == '{') {
      ++i_;
      v.type = Json::Type::object;
      if (take('}'))
        return v;
      do {
        // string() skips no white space itself, so it is skipped here before the key.
        skip();
        const std::string key = utf16_to_utf8(string());
        expect(':');
        // A repeated key keeps its last value.
        v.object[key] = read();
      } while (take(','));
      expect('}');
    } else if (c == '[') {
      ++i_;
      v.type = Json::Type::array;
      if (take(']'))
        return v;
      // A comma commits the loop to another value, so [1,] fails: read() meets the bracket, which
      // starts no value.
      do
        v.array.push_back(read());
      while (take(','));
      expect(']');
    } else if (c == '"') {
      v.type = Json::Type::string;
      v.string = string();
    } else if (s_.substr(i_, 4) == "true" || s_.substr(i_, 5) == "false") {
      v.type = Json::Type::boolean;
      v.boolean = c == 't';
      i_ += v.boolean ? 4 : 5;
    } else if (s_.substr(i_, 4) == "null") {
      i_ += 4;
    } else {
      // Takes the longest run of characters a number may hold; an empty run means no kind of value
      // starts here.
      std::size_t end = i_;
      while (end < s_.size() && std::string_view("+-.0123456789eE").find(s_[end]) != s_.npos)
        ++end;
      if (end == i_)
        fail("unexpected character");
      v.type = Json::Type::number;
      v.number = std::stod(std::string(s_.substr(i_, end - i_)));
      i_ = end;
    }
    return v;
  }

  std::u16string string() {
    if (i_ >= s_.size() || s_[i_] != '"')
      fail("expected a string");
    ++i_;
    std::u16string out;
    std::string raw; // UTF-8 bytes waiting to be decoded
    // Decodes the waiting bytes together, as one character may span several of them. It runs
    // before each escape and after the closing quote, so decoded text and escaped units land in
    // source order.
    auto flush = [&] {
      auto decoded = utf8_to_utf16(raw);
      if (!std::holds_alternative<std::u16string>(decoded))
        fail("invalid UTF-8");
      out += std::get<std::u16string>(decoded);
      raw.clear();
    };
    while (true) {
      if (i_ >= s_.size())
        fail("unterminated string");
      const char c = s_[i_++];
      if (c == '"')
        break;
      if (c != '\\') {
        raw.push_back(c);
        continue;
      }
      flush();
      if (i_ >= s_.size())
        fail("unterminated escape");
      const char e = s_[i_++];
      switch (e) {
      case 'n':
        out.push_back(u'\n');
        break;
      case 'r':
        out.push_back(u'\r');
        break;
      case 't':
        out.push_back(u'\t');
        break;
      case 'b':
        out.push_back(u'\b');
        break;
      case 'f':
        out.push_back(u'\f');
        break;
      case 'u':
        if (i_ + 4 > s_.size())
          fail("short \\u escape");
        out.push_back(
            static_cast<char16_t>(std::stoul(std::string(s_.substr(i_, 4)), nullptr, 16)));
        i_ += 4;
        break;
      default:
        out.push_back(static_cast<char16_t>(e));
      }
    }
    flush();
    return out;
  }

  std::string_view s_;
  std::size_t i_ = 0;
};

inline Json read_fixture(const std::string &name) {
  const std::string path = std::string(TULONDO_FIXTURE_DIR) + "/" + name;
  std::ifstream in(path, std::ios::binary);
  if (!in)
    throw std::runtime_error("cannot open " + path);
  std::stringstream bytes;
  bytes << in.rdbuf();
  // The reader only views the temporary string, which lives to the end of this statement; the Json
  // returned owns copies of its text.
  return JsonReader(bytes.str()).document();
}

} // namespace tulondo::testing
