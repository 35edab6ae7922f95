#pragma once
// The little JSON the document store reads and writes: its snapshots, journal records, the list
// order and the page's command arguments. Numbers are doubles; texts are UTF-8.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tulondo::json {

struct Value {
  enum class Kind { null, boolean, number, text, array, object };
  Kind kind = Kind::null;
  bool boolean = false;
  double number = 0;
  std::string text;
  std::vector<Value> items;
  std::map<std::string, Value, std::less<>> members;

  bool is_text() const { return kind == Kind::text; }
  bool is_number() const { return kind == Kind::number; }
  bool is_array() const { return kind == Kind::array; }
  bool is_object() const { return kind == Kind::object; }
  // The member's value, or nullptr when absent (or this is no object).
  const Value *find(std::string_view name) const;
};

// The value of a whole JSON text, or nullopt when it is not exactly one JSON value. A \u escape
// of a surrogate without its partner is refused: UTF-8 cannot spell it. Nesting deeper than 64
// is refused too, so that no input can exhaust the stack.
std::optional<Value> parse(std::string_view text);

// `text` as a JSON string literal, quotes included. Line breaks and every other control
// character are escaped, so the literal never spans two lines.
std::string quote(std::string_view text);

// A number as JSON writes it: integers without a fraction, others with enough digits to read
// back the same double.
std::string number(double value);

} // namespace tulondo::json
