// Strokes as JSON, for the command line and for test and benchmark fixtures: a strict reader
// (RFC 8259, through nlohmann/json) that keeps the position of every value, so errors can point
// at the input.
#pragma once

#include "tulondo/ink/raster.hpp"

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tulondo::ink {

struct JsonError {
  std::size_t line = 1;   // from 1
  std::size_t column = 1; // from 1, in bytes
  std::string reason;
  std::string describe() const; // "line L, column C: reason"
};

struct JsonMember;

struct Json {
  enum class Kind { null, boolean, number, string, array, object };
  Kind kind = Kind::null;
  bool boolean = false;
  double number = 0;
  std::string string; // UTF-8
  std::vector<Json> items;
  std::vector<JsonMember> members; // in the order written
  std::size_t offset = 0;          // byte offset of the value's first character

  const Json *find(std::string_view key) const; // the last member of that name, or null
};

// One member of an object: a type of its own, since a std::pair of a type still being defined
// is refused by libstdc++'s checks under clang.
struct JsonMember {
  std::string key;
  Json value;
};

std::variant<Json, JsonError> parse_json(std::string_view text);

// A JSON array of strokes, each {"points": [[x, y], ...], "startT": ms, "endT": ms}; the times
// may be left out (0). Every stroke needs at least one point.
std::variant<std::vector<Stroke>, JsonError> strokes_from_json(std::string_view text);
// The same from an already parsed value; `text` is what it was parsed from, for positions.
std::variant<std::vector<Stroke>, JsonError> strokes_from_json(const Json &value,
                                                               std::string_view text);

// The shortest text that reads back as the same double.
std::string json_number(double value);

} // namespace tulondo::ink
