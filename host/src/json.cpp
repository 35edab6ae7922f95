/*
 * Reads JSON text strictly into a Value tree and writes strings and numbers back as JSON. A Reader
 * makes one forward pass by recursive descent: its methods share the position at_, and each leaves
 * it just past what it read. An empty optional at any level ends the whole parse, so a caller gets
 * either the complete tree or nothing, never a part. Strings are checked as UTF-8 while being
 * read, whereas quote passes such bytes through unchecked.
 */
#include "json.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "utf8.hpp"

namespace tulondo::json {
namespace {

// Bounds the recursion, so that hostile nesting cannot exhaust the stack. The outermost value has
// depth 0, so 65 arrays inside one another are read and a 66th is refused.
constexpr int deepest = 64;

class Reader {
public:
  explicit Reader(std::string_view text) : text_(text) {}

  std::optional<Value> document() {
    auto value = read(0);
    skip_space();
    // Only space may follow the value: "{} x" is refused although its object is well formed.
    if (!value || at_ != text_.size())
      return std::nullopt;
    return value;
  }

private:
  void skip_space() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r'))
      ++at_;
  }

  // Moves at_ only on a match. Near the end substr gives a shorter view, which simply fails to
  // match; at_ never passes the size, which substr would answer with an exception.
  bool take(std::string_view word) {
    if (text_.substr(at_, word.size()) != word)
      return false;
    at_ += word.size();
    return true;
  }

  std::optional<Value> read(int depth) {
    if (depth > deepest)
      return std::nullopt;
    skip_space();
    if (at_ >= text_.size())
      return std::nullopt;
    Value value;
    const char c = text_[at_];
    if (c == '{') {
      ++at_;
      value.kind = Value::Kind::object;
      skip_space();
      if (at_ < text_.size() && text_[at_] == '}') {
        ++at_;
        return value;
      }
      while (true) {
        skip_space();
        auto name = string();
        if (!name)
          return std::nullopt;
        skip_space();
        if (!take(":"))
          return std::nullopt;
        auto member = read(depth + 1);
        if (!member)
          return std::nullopt;
        // For a repeated name the last value wins: {"a":1,"a":2} keeps 2.
        value.members.insert_or_assign(std::move(*name), std::move(*member));
        skip_space();
        if (take("}"))
          return value;
        // After a comma the loop demands another name, so a trailing comma before the brace is
        // refused.
        if (!take(","))
          return std::nullopt;
      }
    }
    if (c == '[') {
      ++at_;
      value.kind = Value::Kind::array;
      skip_space();
      if (take("]"))
        return value;
      while (true) {
        auto item = read(depth + 1);
        if (!item)
          return std::nullopt;
        value.items.push_back(std::move(*item));
        skip_space();
        if (take("]"))
          return value;
        // In "[1,]" the next read meets the bracket, falls through to numeral() and fails there.
        if (!take(","))
          return std::nullopt;
      }
    }
    if (c == '"') {
      auto text = string();
      if (!text)
        return std::nullopt;
      value.kind = Value::Kind::text;
      value.text = std::move(*text);
      return value;
    }
    if (take("true")) {
      value.kind = Value::Kind::boolean;
      value.boolean = true;
      return value;
    }
    if (take("false")) {
      value.kind = Value::Kind::boolean;
      return value;
    }
    if (take("null"))
      return value;
    // Whatever begins no other kind of value ends up here, so unknown words are refused for lack
    // of a digit.
    return numeral();
  }

  std::optional<Value> numeral() {
    // The JSON grammar: -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
    const std::size_t start = at_;
    const auto digits = [&] {
      const std::size_t from = at_;
      while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9')
        ++at_;
      return at_ - from;
    };
    if (at_ < text_.size() && text_[at_] == '-')
      ++at_;
    // A leading zero stands alone: "012" reads as 0 and leaves "12", which the caller refuses
    // because it is neither a separator nor an end.
    if (at_ < text_.size() && text_[at_] == '0')
      ++at_;
    else if (digits() == 0)
      return std::nullopt;
    if (at_ < text_.size() && text_[at_] == '.') {
      ++at_;
      if (digits() == 0)
        return std::nullopt;
    }
    if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
      ++at_;
      if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-'))
        ++at_;
      if (digits() == 0)
        return std::nullopt;
    }
    // strtod needs a terminating NUL, which a view into the text does not have.
    const std::string copy(text_.substr(start, at_ - start));
    Value value;
    value.kind = Value::Kind::number;
    value.number = std::strtod(copy.c_str(), nullptr);
    // "1e999" fits the grammar but overflows to infinity, which JSON cannot express.
    if (!std::isfinite(value.number))
      return std::nullopt;
    return value;
  }

  std::optional<unsigned> hex4() {
    if (at_ + 4 > text_.size())
      return std::nullopt;
    unsigned code = 0;
    const auto *first = text_.data() + at_;
    const auto [end, error] = std::from_chars(first, first + 4, code, 16);
    // from_chars stops at the first character that is no hex digit and still reports success, so
    // "12G4" is caught only by comparing the end.
    if (error != std::errc() || end != first + 4)
      return std::nullopt;
    at_ += 4;
    return code;
  }

  // Length of the UTF-8 character at `at`, or 0 when the bytes there are not one.
  std::size_t utf8_length(std::size_t at) const {
    // C0 and C1 could only start overlong forms, and F5 upwards only code points past 10FFFF, so
    // none of them is accepted as a lead byte.
    const auto lead = static_cast<unsigned char>(text_[at]);
    std::size_t length = 0;
    char32_t c = 0, minimum = 0;
    if (lead >= 0xC2 && lead <= 0xDF)
      length = 2, c = lead & 0x1F, minimum = 0x80;
    else if (lead >= 0xE0 && lead <= 0xEF)
      length = 3, c = lead & 0x0F, minimum = 0x800;
    else if (lead >= 0xF0 && lead <= 0xF4)
      length = 4, c = lead & 0x07, minimum = 0x10000;
    else
      return 0;
    if (at + length > text_.size())
      return 0;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text_[at + k]);
      if ((next & 0xC0) != 0x80)
        return 0;
      c = (c << 6) | (next & 0x3F);
    }
    // Refuses overlong forms and surrogates: E0 80 AF decodes to 2F, below the 800 that three
    // bytes must reach, and ED A0 80 decodes to the surrogate D800.
    if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
      return 0;
    return length;
  }

  std::optional<std::string> string() {
    if (!take("\""))
      return std::nullopt;
    std::string out;
    while (at_ < text_.size()) {
      const auto c = static_cast<unsigned char>(text_[at_]);
      if (c == '"') {
        ++at_;
        return out;
      }
      // JSON allows control characters in a string only as escapes, so a raw line break ends the
      // parse.
      if (c < 0x20)
        return std::nullopt;
      if (c >= 0x80) {
        const std::size_t length = utf8_length(at_);
        if (length == 0)
          return std::nullopt;
        out.append(text_.substr(at_, length));
        at_ += length;
        continue;
      }
      ++at_;
      if (c != '\\') {
        out += static_cast<char>(c);
        continue;
      }
      if (at_ >= text_.size())
        return std::nullopt;
      const char escape = text_[at_++];
      switch (escape) {
      case '"':
        out += '"';
        break;
      case '\\':
        out += '\\';
        break;
      case '/':
        out += '/';
        break;
      case 'b':
        out += '\b';
        break;
      case 'f':
        out += '\f';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      case 'u': {
        auto unit = hex4();
        if (!unit)
          return std::nullopt;
        char32_t code = *unit;
        // A low surrogate is valid only right after a high one, and alone it has no UTF-8 form.
        if (code >= 0xDC00 && code <= 0xDFFF)
          return std::nullopt;
        if (code >= 0xD800 && code <= 0xDBFF) {
          if (!take("\\u"))
            return std::nullopt;
          auto low = hex4();
          if (!low || *low < 0xDC00 || *low > 0xDFFF)
            return std::nullopt;
          code = 0x10000 + ((code - 0xD800) << 10) + (*low - 0xDC00);
        }
        utf8::append(out, code);
        break;
      }
      default:
        return std::nullopt;
      }
    }
    return std::nullopt;
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

} // namespace

// Answers null both for a missing name and for a value that is no object, so lookups need no check
// of the kind first. The pointer refers into this value and is good only while that member exists.
const Value *Value::find(std::string_view name) const {
  if (kind != Kind::object)
    return nullptr;
  const auto found = members.find(name);
  return found == members.end() ? nullptr : &found->second;
}

std::optional<Value> parse(std::string_view text) {
  return Reader(text).document();
}

// The result includes the surrounding quotes. Bytes from 80 up are copied as they are, so the
// output is valid JSON only if the text was valid UTF-8.
std::string quote(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  for (const char c : text) {
    switch (c) {
    case '"':
      out += "\\\"";
      break;
    case '\\':
      out += "\\\\";
      break;
    case '\n':
      out += "\\n";
      break;
    case '\r':
      out += "\\r";
      break;
    case '\t':
      out += "\\t";
      break;
    default:
      if (static_cast<unsigned char>(c) < 0x20) {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
        out += escaped;
      } else {
        out += c;
      }
    }
  }
  out += '"';
  return out;
}

std::string number(double value) {
  // Whole numbers below 2^53 are written out in full, since to_chars picks the shorter form and
  // would turn 1000000000000 into 1e+12.
  if (std::floor(value) == value && std::fabs(value) < 9007199254740992.0) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", value);
    return text;
  }
  char text[40];
  // Without a precision, to_chars writes the fewest digits that read back as the same double, in
  // any locale: 0.1 stays 0.1.
  const auto [end, error] = std::to_chars(text, text + sizeof text, value);
  return error == std::errc() ? std::string(text, end) : "0";
}

} // namespace tulondo::json
