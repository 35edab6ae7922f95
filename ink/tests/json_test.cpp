// Strokes read from JSON: the accepted form and the errors, which must point at the input.
#include "tulondo/ink/json.hpp"

#include <gtest/gtest.h>

namespace tulondo::ink {
namespace {

// An accepted stroke needs only its "points"; a member such as "extra" is passed over, whatever
// its value. Coordinates may use a sign, a fraction or an exponent, so 4e1 has to come back as 40.
TEST(StrokesFromJson, ReadsPointsAndOptionalTimes) {
  auto read = strokes_from_json(R"([{"points": [[1, 2], [-3.5, 4e1]], "startT": 10, "endT": 20},
                                    {"points": [[7, 8]], "extra": null}])");
  // The streamed operands are evaluated only when the assertion fails, so std::get<JsonError>
  // never runs, and never throws, on a successful read.
  ASSERT_TRUE(std::holds_alternative<std::vector<Stroke>>(read))
      << std::get<JsonError>(read).describe();
  const auto &strokes = std::get<std::vector<Stroke>>(read);
  ASSERT_EQ(strokes.size(), 2u);
  EXPECT_EQ(strokes[0].points.size(), 2u);
  EXPECT_EQ(strokes[0].points[1].y, 40);
  // The stroke's box follows from its points in any order: x runs from 1 to -3.5, so the second
  // point gives the minimum and the first the maximum.
  EXPECT_EQ(strokes[0].min_x, -3.5);
  EXPECT_EQ(strokes[0].max_x, 1);
  EXPECT_EQ(strokes[0].start_t, 10);
  EXPECT_EQ(strokes[0].end_t, 20);
  // Times left out of the input read as 0 and are not an error.
  EXPECT_EQ(strokes[1].start_t, 0);
  EXPECT_EQ(strokes[1].end_t, 0);
  // An empty list, with blanks around it, is a valid drawing without strokes, whereas a stroke
  // whose "points" is empty is refused.
  EXPECT_TRUE(std::get<std::vector<Stroke>>(strokes_from_json(" [ ] ")).empty());
}

TEST(StrokesFromJson, RejectsWithThePositionOfTheFault) {
  struct Case {
    const char *input;
    // Both count from 1, and a fault at the end of the input lies one past the last character: the
    // first case is 20 characters long and expects column 21.
    std::size_t line, column;
    const char *reason;
  };
  // A bad value is reported where that value starts, a missing "points" where its stroke's object
  // starts. In [[1, "2"]] of stroke 1 the opening quote of "2" is the 18th character, hence column
  // 18. Members the strokes don't use are still checked: 1e999 under "b" is out of range.
  const Case cases[] = {
      {"[{\"points\": [[1, 2]]", 1, 21, "expected ',' or '}' in an object"},
      {"[{\"points\": [[1, 2]]}", 1, 22, "expected ',' or ']' in an array"},
      {"[\n  {\"startT\": 1}]", 2, 3, "stroke 1 has no \"points\" array"},
      {"[{\"points\": {}}]", 1, 13, "stroke 1 has no \"points\" array"},
      {"[{\"points\": [[1,2]]}, {\"points\": []}]", 1, 34, "stroke 2 has no points"},
      {"[{\"points\": [[1, \"2\"]]}]", 1, 18, "a coordinate of stroke 1 is not a number"},
      {"[{\"points\": [[1, 2, 3]]}]", 1, 14, "a point of stroke 1 is not an [x, y] pair"},
      {"[{\"points\": [[1, 2]], \"endT\": \"soon\"}]", 1, 31,
       "\"endT\" of stroke 1 is not a number"},
      {"[{\"points\": [[1, 2e999]]}]", 1, 18, "a number out of range"},
      {"[{\"points\": [[1, NaN]]}]", 1, 18, "expected a JSON value"},
      {"{\"points\": [[1, 2]]}", 1, 1, "expected an array of strokes"},
      {"[1]", 1, 2, "stroke 1 is not an object"},
      {"[] []", 1, 4, "unexpected text after the JSON value"},
      {"", 1, 1, "unexpected end of input (expected a JSON value)"},
      {"[\"\\x\"]", 1, 4, "an unknown escape in a string"},
      {"[\"\xff\"]", 1, 3, "invalid UTF-8 in a string (invalid lead byte)"},
      // Text that reads like the parser's own messages is only text.
      {"\"while parsing object key \xff\"", 1, 27, "invalid UTF-8 in a string (invalid lead byte)"},
      {"[{\"points\": [[1, 2]], \"a\": \"number overflow\", \"b\": 1e999}]", 1, 52,
       "a number out of range"},
  };
  for (const Case &c : cases) {
    auto read = strokes_from_json(c.input);
    ASSERT_TRUE(std::holds_alternative<JsonError>(read)) << c.input;
    const JsonError &e = std::get<JsonError>(read);
    EXPECT_EQ(e.reason, c.reason) << c.input;
    EXPECT_EQ(e.line, c.line) << c.input;
    EXPECT_EQ(e.column, c.column) << c.input;
  }
}

// Inputs cover repeated and reordered members, wrong types at each depth, and syntax errors before
// and after complete strokes.
TEST(StrokesFromJson, ReadsAsTheTreeOfValuesWouldBeRead) {
  // The strokes are read straight from the text; a reader of the whole tree of values is the
  // independent account of what each input means.
  const char *inputs[] = {
      R"([{"points": [[1, 2], [3, 4]], "startT": -5, "endT": 1e3}])",
      R"([{"note": {"a": [1, true, null, "\u00e9"]}, "points": [], "points": [[1, 2]]}])",
      R"([{"points": [[1, 2]], "startT": 1, "startT": 2}, {"endT": 3, "points": [[5, 6]]}])",
      R"( [ { "points" : [ [ 1 , 2 ] ] } ] )",
      R"([{"points": [[1, [2]]]}])",
      R"([{"points": [[]]}])",
      R"([{"points": [1]}])",
      R"([{"points": [[1, 2]], "startT": [1]}])",
      R"([{"points": [[1, 2]], "startT": {"x": 1}}])",
      R"([{"points": [[1, 2]]}, 7])",
      R"([{"points": [[1, 2]] "endT": 1}])",
      R"([{"points": [[1 2]]}])",
      R"([{"points": [[1, 2]], }])",
      R"([{"points": [[1, 2],]}])",
      R"([{"points": [[1, 2]]},])",
      R"([{"points": [[1, -]]}])",
      R"(["points"])",
      R"([null, {"points": [[1, 2]]}])",
      R"(7)",
      R"([{"points": [[1, 2]]}] x)",
      R"([{"points": [[1, 2]], "a": "\ud800"}])",
      R"([{"points": [[1, 2]], "a": tru}])",
  };
  for (const char *input : inputs) {
    SCOPED_TRACE(input);
    const auto streamed = strokes_from_json(input);
    auto tree = parse_json(input);
    // The tree overload also takes the text. If the text does not parse at all, the parser's own
    // error is the expected result, wrapped so that both arms have the same variant type.
    const auto from_tree =
        std::holds_alternative<Json>(tree)
            ? strokes_from_json(std::get<Json>(tree), input)
            : std::variant<std::vector<Stroke>, JsonError>(std::get<JsonError>(tree));
    // Both must succeed or both fail; the std::get calls below rely on it.
    ASSERT_EQ(streamed.index(), from_tree.index());
    if (auto *e = std::get_if<JsonError>(&streamed)) {
      EXPECT_EQ(e->describe(), std::get<JsonError>(from_tree).describe());
      continue;
    }
    const auto &a = std::get<std::vector<Stroke>>(streamed);
    const auto &b = std::get<std::vector<Stroke>>(from_tree);
    // Equal sizes must be asserted before b is indexed by a's length.
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
      ASSERT_EQ(a[i].points.size(), b[i].points.size());
      for (std::size_t k = 0; k < a[i].points.size(); ++k) {
        EXPECT_EQ(a[i].points[k].x, b[i].points[k].x);
        EXPECT_EQ(a[i].points[k].y, b[i].points[k].y);
      }
      EXPECT_EQ(a[i].start_t, b[i].start_t);
      EXPECT_EQ(a[i].end_t, b[i].end_t);
    }
  }
}

TEST(ParseJson, RefusesNestingDeepEnoughToExhaustTheStack) {
  // The brackets are never closed, so getting the nesting error rather than "unexpected end of
  // input" shows that the depth limit stops the parser before it reaches the end.
  const std::string deep(100000, '[');
  auto read = parse_json(deep);
  ASSERT_TRUE(std::holds_alternative<JsonError>(read));
  EXPECT_EQ(std::get<JsonError>(read).reason, "arrays and objects nest too deeply");
  // The limit also holds inside a member that the stroke reader otherwise ignores.
  auto strokes = strokes_from_json("[{\"a\": " + deep + "}]");
  ASSERT_TRUE(std::holds_alternative<JsonError>(strokes));
  EXPECT_EQ(std::get<JsonError>(strokes).reason, "arrays and objects nest too deeply");
}

// Equality is exact, not approximate: 0.1 + 0.2 is 0.30000000000000004 as a double, so rounding to
// 15 digits would read back as 0.3 and fail.
TEST(JsonNumber, ReadsBackAsTheSameNumber) {
  for (double v : {83.25, 0.1 + 0.2, 100.0, 0.0, 1e-7, 59.48275862068966}) {
    auto read = parse_json(json_number(v));
    ASSERT_TRUE(std::holds_alternative<Json>(read));
    EXPECT_EQ(std::get<Json>(read).number, v);
  }
  // Exactness must not cost brevity: no padding digits, and no decimal point on a whole number.
  EXPECT_EQ(json_number(83.25), "83.25");
  EXPECT_EQ(json_number(100), "100");
}

} // namespace
} // namespace tulondo::ink
