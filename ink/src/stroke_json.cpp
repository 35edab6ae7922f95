#include "tulondo/ink/json.hpp"
#include "tulondo/utf.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>

namespace tulondo::ink {

namespace {

JsonError error_at(std::string_view text, std::size_t offset, std::string reason) {
  JsonError e{1, 1, std::move(reason)};
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++e.line;
      e.column = 1;
    } else {
      ++e.column;
    }
  }
  return e;
}

// Nesting is bounded so that hostile input cannot exhaust the stack.
constexpr int kMaxDepth = 64;

class Parser {
public:
  explicit Parser(std::string_view text) : text_(text) {}

  std::variant<Json, JsonError> document() {
    Json value;
    if (!parse_value(value, 0))
      return *error_;
    skip_space();
    if (at_ != text_.size())
      return error_at(text_, at_, "unexpected text after the JSON value");
    return value;
  }

  // The strokes straight from the text, with no tree of values in between: a tree costs some
  // hundred bytes a number, the strokes sixteen a point, so that a drawing read this way takes
  // a few times its text at most. Every value is read whole, syntax first, before its meaning
  // is checked, so that a fault is reported where a reader of the whole tree would.
  std::variant<std::vector<Stroke>, JsonError> strokes() {
    std::vector<Stroke> strokes;
    skip_space();
    const std::size_t start = at_;
    if (at_ >= text_.size() || text_[at_] != '[') {
      if (!skip_value(0) || !at_end())
        return *error_;
      return error_at(text_, start, "expected an array of strokes");
    }
    // No stroke is written in fewer than 18 characters ({"points":[[0,0]]}).
    strokes.reserve(std::min(count_items(at_), (text_.size() - at_) / 18 + 1));
    ++at_;
    skip_space();
    if (at_ < text_.size() && text_[at_] == ']') {
      ++at_;
    } else {
      while (true) {
        Stroke stroke;
        if (!read_stroke(strokes.size(), stroke))
          return *error_;
        strokes.push_back(std::move(stroke));
        skip_space();
        if (at_ < text_.size() && text_[at_] == ',') {
          ++at_;
          continue;
        }
        if (at_ < text_.size() && text_[at_] == ']') {
          ++at_;
          break;
        }
        fail("expected ',' or ']' in an array");
        return *error_;
      }
    }
    if (!at_end())
      return *error_;
    return strokes;
  }

private:
  std::string_view text_;
  std::size_t at_ = 0;
  std::optional<JsonError> error_;

  bool at_end() {
    skip_space();
    if (at_ != text_.size())
      return fail("unexpected text after the JSON value");
    return true;
  }

  // How many values the array opening at `from` holds, by its commas outside strings and
  // nested values; a guess for reserving, exact for an array that reads.
  std::size_t count_items(std::size_t from) const {
    std::size_t count = 0;
    int depth = 0;
    bool empty = true;
    for (std::size_t i = from; i < text_.size(); ++i) {
      const char c = text_[i];
      if (c == '"') {
        for (++i; i < text_.size() && text_[i] != '"'; ++i)
          i += text_[i] == '\\';
      } else if (c == '[' || c == '{') {
        ++depth;
      } else if (c == ']' || c == '}') {
        if (--depth == 0)
          break;
      } else if (c == ',' && depth == 1) {
        ++count;
      }
      if (depth >= 1 && i > from && c != ' ' && c != '\n' && c != '\t' && c != '\r')
        empty = false;
    }
    return empty ? 0 : count + 1;
  }

  // Whether the next value is not a number: what the first character of any other value is.
  bool not_a_number() const {
    const char c = text_[at_];
    return c == 'n' || c == 't' || c == 'f' || c == '"' || c == '[' || c == '{';
  }

  // A value read for its syntax only.
  bool skip_value(int depth) {
    skip_space();
    if (at_ < text_.size() && text_[at_] != '[' && text_[at_] != '{') {
      Json scalar;
      return parse_value(scalar, depth);
    }
    if (at_ >= text_.size())
      return fail("unexpected end of input (expected a JSON value)");
    if (depth > kMaxDepth)
      return fail("arrays and objects nest too deeply");
    const bool array = text_[at_] == '[';
    const char close = array ? ']' : '}';
    ++at_;
    skip_space();
    if (at_ < text_.size() && text_[at_] == close) {
      ++at_;
      return true;
    }
    while (true) {
      if (!array) {
        std::string key;
        if (!member_name(key))
          return false;
      }
      if (!skip_value(depth + 1))
        return false;
      bool closed = false;
      if (!item_end(close, closed))
        return false;
      if (closed)
        return true;
    }
  }

  // The error `reason` at `offset`, for a value already read.
  bool fail_at(std::size_t offset, std::string reason) {
    error_ = error_at(text_, offset, std::move(reason));
    return false;
  }

  bool read_stroke(std::size_t index, Stroke &stroke) {
    const std::string which = "stroke " + std::to_string(index + 1);
    skip_space();
    const std::size_t item = at_;
    if (at_ >= text_.size() || text_[at_] != '{') {
      if (!skip_value(1))
        return false;
      return fail_at(item, which + " is not an object");
    }
    ++at_;
    bool has_points = false;
    std::size_t points_at = 0;
    std::vector<Point> points;
    double times[2] = {0, 0};
    skip_space();
    if (at_ < text_.size() && text_[at_] == '}') {
      ++at_;
    } else {
      while (true) {
        std::string key;
        if (!member_name(key))
          return false;
        skip_space();
        const std::size_t value = at_;
        const int time = key == "startT" ? 0 : key == "endT" ? 1 : -1;
        if (key == "points") {
          // The last member of a name is the one that counts.
          if (at_ < text_.size() && text_[at_] == '[') {
            if (!read_points(which, points))
              return false;
          } else {
            if (!skip_value(2))
              return false;
            return fail_at(value, which + " has no \"points\" array");
          }
          has_points = true;
          points_at = value;
        } else if (time >= 0 && at_ < text_.size() && !not_a_number()) {
          if (!parse_number(times[time]))
            return false;
        } else {
          if (!skip_value(2))
            return false;
          if (time >= 0)
            return fail_at(value, "\"" + key + "\" of " + which + " is not a number");
        }
        bool closed = false;
        if (!item_end('}', closed))
          return false;
        if (closed)
          break;
      }
    }
    if (!has_points)
      return fail_at(item, which + " has no \"points\" array");
    if (points.empty())
      return fail_at(points_at, which + " has no points");
    stroke = make_stroke(std::move(points), times[0], times[1]);
    return true;
  }

  // A points array, each point an [x, y] pair of numbers.
  bool read_points(const std::string &which, std::vector<Point> &points) {
    points.clear();
    // No point is written in fewer than 6 characters ([0,0],).
    points.reserve(std::min(count_items(at_), (text_.size() - at_) / 6 + 1));
    ++at_;
    skip_space();
    if (at_ < text_.size() && text_[at_] == ']') {
      ++at_;
      return true;
    }
    while (true) {
      skip_space();
      const std::size_t point = at_;
      if (at_ >= text_.size() || text_[at_] != '[') {
        if (!skip_value(3))
          return false;
        return fail_at(point, "a point of " + which + " is not an [x, y] pair");
      }
      ++at_;
      double xy[2] = {0, 0};
      std::size_t count = 0;
      std::optional<std::size_t> not_number;
      skip_space();
      if (at_ < text_.size() && text_[at_] == ']') {
        ++at_;
      } else {
        while (true) {
          skip_space();
          if (at_ < text_.size() && not_a_number()) {
            if (!not_number)
              not_number = at_;
            if (!skip_value(4))
              return false;
          } else {
            double v = 0;
            if (at_ >= text_.size())
              return fail("unexpected end of input (expected a JSON value)");
            if (!parse_number(v))
              return false;
            if (count < 2)
              xy[count] = v;
          }
          ++count;
          bool closed = false;
          if (!item_end(']', closed))
            return false;
          if (closed)
            break;
        }
      }
      if (count != 2)
        return fail_at(point, "a point of " + which + " is not an [x, y] pair");
      if (not_number)
        return fail_at(*not_number, "a coordinate of " + which + " is not a number");
      points.push_back({xy[0], xy[1]});
      bool closed = false;
      if (!item_end(']', closed))
        return false;
      if (closed)
        return true;
    }
  }

  // A member's name and the ':' after it, up to its value.
  bool member_name(std::string &key) {
    skip_space();
    if (at_ >= text_.size() || text_[at_] != '"')
      return fail("expected a member name in quotes");
    if (!parse_string(key))
      return false;
    skip_space();
    if (at_ >= text_.size() || text_[at_] != ':')
      return fail("expected ':' after a member name");
    ++at_;
    return true;
  }

  // What follows an item of an array or an object: a ',' before the next item, or `close`,
  // which sets `closed`.
  bool item_end(char close, bool &closed) {
    skip_space();
    if (at_ < text_.size() && text_[at_] == ',') {
      ++at_;
      return true;
    }
    if (at_ < text_.size() && text_[at_] == close) {
      ++at_;
      closed = true;
      return true;
    }
    return fail(close == ']' ? "expected ',' or ']' in an array"
                             : "expected ',' or '}' in an object");
  }

  bool fail(std::string reason) {
    error_ = error_at(text_, at_, std::move(reason));
    return false;
  }

  void skip_space() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r'))
      ++at_;
  }

  bool literal(std::string_view word) {
    if (text_.substr(at_, word.size()) != word)
      return fail("unknown word (expected a JSON value)");
    at_ += word.size();
    return true;
  }

  bool parse_value(Json &out, int depth) {
    skip_space();
    out.offset = at_;
    if (at_ >= text_.size())
      return fail("unexpected end of input (expected a JSON value)");
    if (depth > kMaxDepth)
      return fail("arrays and objects nest too deeply");
    switch (text_[at_]) {
    case 'n':
      out.kind = Json::Kind::null;
      return literal("null");
    case 't':
      out.kind = Json::Kind::boolean;
      out.boolean = true;
      return literal("true");
    case 'f':
      out.kind = Json::Kind::boolean;
      return literal("false");
    case '"':
      out.kind = Json::Kind::string;
      return parse_string(out.string);
    case '[':
      out.kind = Json::Kind::array;
      return parse_array(out, depth);
    case '{':
      out.kind = Json::Kind::object;
      return parse_object(out, depth);
    default:
      out.kind = Json::Kind::number;
      return parse_number(out.number);
    }
  }

  bool parse_number(double &out) {
    const std::size_t start = at_;
    auto digits = [&] {
      const std::size_t from = at_;
      while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9')
        ++at_;
      return at_ > from;
    };
    if (at_ < text_.size() && text_[at_] == '-')
      ++at_;
    if (at_ < text_.size() && text_[at_] == '0') {
      ++at_;
    } else if (!digits()) {
      at_ = start;
      return fail("expected a JSON value");
    }
    if (at_ < text_.size() && text_[at_] == '.') {
      ++at_;
      if (!digits())
        return fail("a number needs digits after its decimal point");
    }
    if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
      ++at_;
      if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-'))
        ++at_;
      if (!digits())
        return fail("a number needs digits in its exponent");
    }
    const auto [end, ec] = std::from_chars(text_.data() + start, text_.data() + at_, out);
    if (ec != std::errc() || end != text_.data() + at_ || !std::isfinite(out)) {
      at_ = start;
      return fail("a number out of range");
    }
    return true;
  }

  bool hex4(std::uint32_t &out) {
    if (at_ + 4 > text_.size())
      return fail("an escape \\u needs four hex digits");
    out = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = text_[at_++];
      out <<= 4;
      if (c >= '0' && c <= '9')
        out |= c - '0';
      else if (c >= 'a' && c <= 'f')
        out |= c - 'a' + 10;
      else if (c >= 'A' && c <= 'F')
        out |= c - 'A' + 10;
      else
        return fail("an escape \\u needs four hex digits");
    }
    return true;
  }

  bool parse_string(std::string &out) {
    ++at_; // opening quote
    std::u16string units;
    while (true) {
      if (at_ >= text_.size())
        return fail("a string is not closed");
      const char c = text_[at_];
      if (c == '"') {
        ++at_;
        break;
      }
      if (static_cast<unsigned char>(c) < 0x20)
        return fail("a control character inside a string");
      if (c != '\\') {
        // Raw bytes are checked as UTF-8 once the string is complete.
        const std::size_t from = at_;
        while (at_ < text_.size() && text_[at_] != '"' && text_[at_] != '\\' &&
               static_cast<unsigned char>(text_[at_]) >= 0x20)
          ++at_;
        auto decoded = utf8_to_utf16(text_.substr(from, at_ - from));
        if (auto *bad = std::get_if<Utf8Error>(&decoded)) {
          at_ = from + bad->offset;
          return fail("invalid UTF-8 in a string (" + bad->reason + ")");
        }
        units += std::get<std::u16string>(decoded);
        continue;
      }
      ++at_;
      if (at_ >= text_.size())
        return fail("a string is not closed");
      const char e = text_[at_++];
      switch (e) {
      case '"':
        units += u'"';
        break;
      case '\\':
        units += u'\\';
        break;
      case '/':
        units += u'/';
        break;
      case 'b':
        units += u'\b';
        break;
      case 'f':
        units += u'\f';
        break;
      case 'n':
        units += u'\n';
        break;
      case 'r':
        units += u'\r';
        break;
      case 't':
        units += u'\t';
        break;
      case 'u': {
        std::uint32_t unit = 0;
        if (!hex4(unit))
          return false;
        units += static_cast<char16_t>(unit);
        break;
      }
      default:
        --at_;
        return fail("an unknown escape in a string");
      }
    }
    out = utf16_to_utf8(units);
    return true;
  }

  bool parse_array(Json &out, int depth) {
    ++at_;
    skip_space();
    if (at_ < text_.size() && text_[at_] == ']') {
      ++at_;
      return true;
    }
    while (true) {
      out.items.emplace_back();
      if (!parse_value(out.items.back(), depth + 1))
        return false;
      bool closed = false;
      if (!item_end(']', closed))
        return false;
      if (closed)
        return true;
    }
  }

  bool parse_object(Json &out, int depth) {
    ++at_;
    skip_space();
    if (at_ < text_.size() && text_[at_] == '}') {
      ++at_;
      return true;
    }
    while (true) {
      std::string key;
      if (!member_name(key))
        return false;
      out.members.push_back({std::move(key), Json{}});
      if (!parse_value(out.members.back().value, depth + 1))
        return false;
      bool closed = false;
      if (!item_end('}', closed))
        return false;
      if (closed)
        return true;
    }
  }
};

} // namespace

std::string JsonError::describe() const {
  return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + reason;
}

const Json *Json::find(std::string_view key) const {
  for (auto it = members.rbegin(); it != members.rend(); ++it) {
    if (it->key == key)
      return &it->value;
  }
  return nullptr;
}

std::variant<Json, JsonError> parse_json(std::string_view text) {
  return Parser(text).document();
}

std::variant<std::vector<Stroke>, JsonError> strokes_from_json(const Json &value,
                                                               std::string_view text) {
  if (value.kind != Json::Kind::array)
    return error_at(text, value.offset, "expected an array of strokes");
  std::vector<Stroke> strokes;
  for (std::size_t i = 0; i < value.items.size(); ++i) {
    const Json &item = value.items[i];
    const std::string which = "stroke " + std::to_string(i + 1);
    if (item.kind != Json::Kind::object)
      return error_at(text, item.offset, which + " is not an object");
    const Json *points = item.find("points");
    if (!points || points->kind != Json::Kind::array)
      return error_at(text, points ? points->offset : item.offset,
                      which + " has no \"points\" array");
    if (points->items.empty())
      return error_at(text, points->offset, which + " has no points");
    std::vector<Point> list;
    for (const Json &p : points->items) {
      if (p.kind != Json::Kind::array || p.items.size() != 2)
        return error_at(text, p.offset, "a point of " + which + " is not an [x, y] pair");
      for (const Json &coordinate : p.items) {
        if (coordinate.kind != Json::Kind::number)
          return error_at(text, coordinate.offset, "a coordinate of " + which + " is not a number");
      }
      list.push_back({p.items[0].number, p.items[1].number});
    }
    double times[2] = {0, 0};
    const char *names[2] = {"startT", "endT"};
    for (int k = 0; k < 2; ++k) {
      const Json *t = item.find(names[k]);
      if (!t)
        continue;
      if (t->kind != Json::Kind::number)
        return error_at(text, t->offset,
                        std::string("\"") + names[k] + "\" of " + which + " is not a number");
      times[k] = t->number;
    }
    strokes.push_back(make_stroke(std::move(list), times[0], times[1]));
  }
  return strokes;
}

std::variant<std::vector<Stroke>, JsonError> strokes_from_json(std::string_view text) {
  return Parser(text).strokes();
}

std::string json_number(double value) {
  if (!std::isfinite(value))
    return "null";
  char buf[32];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return ec == std::errc() ? std::string(buf, end) : std::string("null");
}

} // namespace tulondo::ink
