// The events of nlohmann/json's SAX parser with the place of every token in the text: the
// parser checks the syntax (RFC 8259) but tells no positions, so a cursor follows its events
// through the text, token by token. Every value gets the offset of its first character, and
// every fault of the syntax is reported where it is, in the stroke reader's own words.
#pragma once

// The page's module takes strokes as numbers and reads no JSON.
#ifdef __EMSCRIPTEN__
#error "the JSON reader is for native builds only"
#endif

#include "tulondo/ink/json.hpp"
#include "tulondo/utf.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tulondo::ink::json_events {

inline JsonError error_at(std::string_view text, std::size_t offset, std::string reason) {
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

// Nesting is bounded so that hostile input cannot make a tree of values too deep to destroy.
inline constexpr int kMaxDepth = 64;

inline bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

enum class Scalar { null, boolean, number, string };

// The value of four hex digits at `at`, or -1.
inline long hex4_at(std::string_view text, std::size_t at) {
  if (at + 4 > text.size())
    return -1;
  long v = 0;
  for (std::size_t i = at; i < at + 4; ++i) {
    const char c = text[i];
    const int d = c >= '0' && c <= '9'   ? c - '0'
                  : c >= 'a' && c <= 'f' ? c - 'a' + 10
                  : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                         : -1;
    if (d < 0)
      return -1;
    v = v * 16 + d;
  }
  return v;
}

// A string may hold a \u escape of one half of a surrogate pair without the other (RFC 8259
// allows it), which no UTF-8 can hold; the parser refuses one, the reader takes it as U+FFFD,
// as text shows it. The text with each such escape written \ufffd instead, which is as long, so
// that every position stays; nothing when it has none.
inline std::optional<std::string> with_lone_surrogates_replaced(std::string_view text) {
  std::optional<std::string> out;
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '\\')
      continue;
    const long unit = text[i + 1] == 'u' ? hex4_at(text, i + 2) : -1;
    if (unit < 0xD800 || unit > 0xDFFF) {
      ++i; // the escaped character, a backslash among them
      continue;
    }
    if (unit <= 0xDBFF && i + 8 <= text.size() && text[i + 6] == '\\' && text[i + 7] == 'u') {
      const long low = hex4_at(text, i + 8);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        i += 11; // a pair
        continue;
      }
    }
    if (!out)
      out.emplace(text);
    out->replace(i + 2, 4, "fffd");
    i += 5;
  }
  return out;
}

// The parser's events, with the place of each token in the text. `Reader` is told of every
// value: on_open(array, at) and on_close(array) around a container, on_key(name, at) before an
// object's member, on_scalar(kind, at) for the rest, the value's text (a string's, a number's) at
// hand; each answers false once it has set `error`, which ends the parse.
template <typename Reader> class Events {
public:
  using json = nlohmann::json;

  explicit Events(std::string_view text) : text_(text) {}

  std::optional<JsonError> error;

  bool null() { return scalar(Scalar::null); }
  bool boolean(bool value) {
    boolean_ = value;
    return scalar(Scalar::boolean);
  }
  bool number_integer(json::number_integer_t) { return scalar(Scalar::number); }
  bool number_unsigned(json::number_unsigned_t) { return scalar(Scalar::number); }
  bool number_float(json::number_float_t, const json::string_t &) { return scalar(Scalar::number); }
  bool string(json::string_t &value) {
    string_ = std::move(value);
    return scalar(Scalar::string);
  }
  bool binary(json::binary_t &) { return false; } // never in JSON text
  bool start_object(std::size_t) { return open(false); }
  bool start_array(std::size_t) { return open(true); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }

  bool key(json::string_t &name) {
    const std::size_t at = token_start(frames_.back().items > 0);
    at_ = string_end(at);
    frames_.back().named = true;
    return reader().on_key(std::move(name), at);
  }

  // Every fault of the syntax, in the reader's words, at the character where it shows. The
  // parser names what it was reading and, for a token it could not read, why.
  bool parse_error(std::size_t position, const std::string &,
                   const nlohmann::detail::exception &fault) {
    // "... syntax error while parsing CONTEXT - DETAIL; last read: 'TOKEN'; expected ...": the
    // token is the text's own, so only what comes before it is looked at.
    const std::string_view what = fault.what();
    std::string_view context, detail;
    constexpr std::string_view kParsing = "syntax error while parsing ";
    if (const std::size_t p = what.find(kParsing); p != std::string_view::npos) {
      const std::string_view rest = what.substr(p + kParsing.size());
      const std::size_t dash = std::min(rest.find(" - "), rest.size());
      context = rest.substr(0, dash);
      detail = rest.substr(std::min(dash + 3, rest.size()));
      detail = detail.substr(0, detail.find("; last read: "));
    }
    const auto says = [&detail](std::string_view words) {
      return detail.find(words) != std::string_view::npos;
    };
    // Where the lexer stopped: the character it could not take, or the end.
    const std::size_t stop = std::min(position, text_.size() + 1) - 1;
    if (context == "object key") {
      const std::size_t at = token_start(!frames_.empty() && frames_.back().items > 0);
      if (at < text_.size() && text_[at] == '"')
        return string_fault(at, stop, detail);
      return fail(at, "expected a member name in quotes");
    }
    if (context == "object separator")
      return fail(token_start(false), "expected ':' after a member name");
    if (context == "array")
      return fail(token_start(false), "expected ',' or ']' in an array");
    if (context == "object")
      return fail(token_start(false), "expected ',' or '}' in an object");
    // Where a value was wanted, or the end after the whole value.
    if (done_)
      return fail(token_start(false), "unexpected text after the JSON value");
    const std::size_t at = token_start(separated());
    if (at >= text_.size())
      return fail(at, "unexpected end of input (expected a JSON value)");
    if (frames_.size() > kMaxDepth)
      return fail(at, "arrays and objects nest too deeply");
    if (fault.id == 406) // a number too large for a double
      return fail(at, "a number out of range");
    if (text_[at] == '"')
      return string_fault(at, stop, detail);
    if (says("invalid number; expected digit after '.'"))
      return fail(stop, "a number needs digits after its decimal point");
    if (says("invalid number; expected digit after exponent sign") ||
        says("invalid number; expected '+', '-', or digit after exponent"))
      return fail(stop, "a number needs digits in its exponent");
    const char c = text_[at];
    if (says("invalid literal") && (c == 'n' || c == 't' || c == 'f'))
      return fail(at, "unknown word (expected a JSON value)");
    return fail(at, "expected a JSON value");
  }

protected:
  std::string_view text_;
  bool boolean_ = false;
  std::string string_; // UTF-8

  bool fail(std::size_t at, std::string reason) {
    error = error_at(text_, at, std::move(reason));
    return false;
  }

  double number_ = 0; // the number just read

private:
  struct Frame {
    bool array;
    std::size_t items = 0; // values of an array, members of an object, read so far
    bool named = false;    // an object's member name is read, its value not yet
  };
  std::vector<Frame> frames_;
  std::size_t at_ = 0; // just past the last token reported
  bool done_ = false;  // the whole value is read

  Reader &reader() { return static_cast<Reader &>(*this); }

  // Whether the parser took a ',' or ':' before the value it reads next.
  bool separated() const {
    return !frames_.empty() && (frames_.back().array ? frames_.back().items > 0 : true);
  }

  // Where the next token starts: past white space and, when `separator`, the ',' or ':' the
  // parser took before it.
  std::size_t token_start(bool separator) const {
    std::size_t i = at_;
    while (i < text_.size() && is_space(text_[i]))
      ++i;
    if (separator && i < text_.size() && (text_[i] == ',' || text_[i] == ':')) {
      ++i;
      while (i < text_.size() && is_space(text_[i]))
        ++i;
    }
    return i;
  }

  // Past the closing quote of a string the parser read whole.
  std::size_t string_end(std::size_t at) const {
    std::size_t i = at + 1;
    while (i < text_.size() && text_[i] != '"')
      i += text_[i] == '\\' ? 2 : 1;
    return i + 1;
  }
  // Past a number the parser read whole: -? (0 | [1-9][0-9]*) (. [0-9]+)? ([eE] [+-]? [0-9]+)?
  std::size_t number_end(std::size_t at) const {
    std::size_t i = at;
    const auto digits = [&] {
      while (i < text_.size() && text_[i] >= '0' && text_[i] <= '9')
        ++i;
    };
    if (text_[i] == '-')
      ++i;
    if (text_[i] == '0')
      ++i;
    else
      digits();
    if (i < text_.size() && text_[i] == '.')
      ++i, digits();
    if (i < text_.size() && (text_[i] == 'e' || text_[i] == 'E')) {
      ++i;
      if (i < text_.size() && (text_[i] == '+' || text_[i] == '-'))
        ++i;
      digits();
    }
    return i;
  }

  // A value begins: where, unless it lies deeper than the bound.
  std::optional<std::size_t> value_start() {
    const std::size_t at = token_start(separated());
    if (frames_.size() > kMaxDepth) {
      fail(at, "arrays and objects nest too deeply");
      return std::nullopt;
    }
    return at;
  }

  // A value ends: it counts in its container, or it was the whole text.
  void value_end() {
    if (frames_.empty()) {
      done_ = true;
      return;
    }
    ++frames_.back().items;
    frames_.back().named = false;
  }

  bool scalar(Scalar kind) {
    const auto at = value_start();
    if (!at)
      return false;
    at_ = kind == Scalar::string   ? string_end(*at)
          : kind == Scalar::number ? number_end(*at)
                                   : *at + (text_[*at] == 'f' ? 5 : 4);
    // Numbers are read as the nearest double; one too small for a double is out of its range
    // as much as one too large.
    if (kind == Scalar::number) {
      const auto [end, ec] = std::from_chars(text_.data() + *at, text_.data() + at_, number_);
      if (ec != std::errc() || end != text_.data() + at_ || !std::isfinite(number_))
        return fail(*at, "a number out of range");
    }
    value_end();
    return reader().on_scalar(kind, *at);
  }

  bool open(bool array) {
    const auto at = value_start();
    if (!at)
      return false;
    at_ = *at + 1;
    frames_.push_back({array});
    return reader().on_open(array, *at);
  }

  bool close() {
    at_ = token_start(false) + 1;
    const bool array = frames_.back().array;
    frames_.pop_back();
    value_end();
    return reader().on_close(array);
  }

  // A fault inside the string that starts at `at`, found where the lexer stopped.
  bool string_fault(std::size_t at, std::size_t stop, std::string_view detail) {
    const auto says = [&detail](std::string_view words) {
      return detail.find(words) != std::string_view::npos;
    };
    // A backslash that ends the text leaves the string open too.
    if (says("missing closing quote") ||
        (says("forbidden character after backslash") && stop >= text_.size()))
      return fail(stop, "a string is not closed");
    if (says("forbidden character after backslash"))
      return fail(stop, "an unknown escape in a string");
    if (says("control character"))
      return fail(stop, "a control character inside a string");
    if (says("must be followed by 4 hex digits")) {
      // Counted from the escape's u: where four digits would end, if the text is too short
      // for them, else just past the one that is not a digit.
      std::size_t u = stop;
      while (u > at && std::isxdigit(static_cast<unsigned char>(text_[u - 1])))
        --u;
      return fail(u + 4 > text_.size() ? u : stop + 1, "an escape \\u needs four hex digits");
    }
    if (says("ill-formed UTF-8")) {
      // The run of raw bytes the fault lies in, decoded for what is wrong and where it begins.
      std::size_t run = at + 1;
      for (std::size_t i = run; i < stop;) {
        if (text_[i] == '\\') {
          i += i + 1 < text_.size() && text_[i + 1] == 'u' ? 6 : 2;
          run = i;
        } else {
          ++i;
        }
      }
      std::size_t end = run;
      while (end < text_.size() && text_[end] != '"' && text_[end] != '\\' &&
             static_cast<unsigned char>(text_[end]) >= 0x20)
        ++end;
      const auto decoded = utf8_to_utf16(text_.substr(run, end - run));
      if (const auto *bad = std::get_if<Utf8Error>(&decoded))
        return fail(run + bad->offset, "invalid UTF-8 in a string (" + bad->reason + ")");
      return fail(stop, "invalid UTF-8 in a string");
    }
    return fail(stop, "expected a JSON value");
  }
};

} // namespace tulondo::ink::json_events
