/*
 * Feeds key presses to physical_key and checks both the outcome and the text it returns, then
 * checks that physical_basa_table lists each key once. The presses need no set-up or order, since
 * a call is handed the key code and all four modifiers.
 */
#include <tulondo/physical_basa.hpp>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using tulondo::PhysicalKeyOutcome;

// Rows fill these members by position, so the four flags must stay in the order shift, ctrl, alt,
// meta, or a row would silently test another press.
struct PressCase {
  const char *code;
  bool shift, ctrl, alt, meta;
  PhysicalKeyOutcome outcome;
  const char *text;
};

TEST(PhysicalBasa, TypesBySpellingAndNasalFormWithShift) {
  // Shift does not give a nasal form on every key: W goes from b to mb, but R gives r, F a comma,
  // and Period goes from u to a full stop. With Ctrl, Alt or Meta the press is unhandled, even
  // when shift is down too.
  const PressCase cases[] = {
      {"KeyW", false, false, false, false, PhysicalKeyOutcome::text, "b"},
      {"KeyW", true, false, false, false, PhysicalKeyOutcome::text, "mb"},
      {"KeyA", true, false, false, false, PhysicalKeyOutcome::text, "m"},
      {"KeyN", true, false, false, false, PhysicalKeyOutcome::text, "ndj"},
      {"KeyC", true, false, false, false, PhysicalKeyOutcome::text, "ntsh"},
      {"KeyB", true, false, false, false, PhysicalKeyOutcome::text, "nsh"},
      {"Comma", true, false, false, false, PhysicalKeyOutcome::text, "ns"},
      {"KeyR", true, false, false, false, PhysicalKeyOutcome::text, "r"},
      {"KeyF", true, false, false, false, PhysicalKeyOutcome::text, ","},
      {"Period", false, false, false, false, PhysicalKeyOutcome::text, "u"},
      {"Period", true, false, false, false, PhysicalKeyOutcome::text, "."},
      {"Backquote", true, false, false, false, PhysicalKeyOutcome::text, ":"},
      {"KeyU", false, false, false, false, PhysicalKeyOutcome::consumed, ""},
      {"KeyU", true, false, false, false, PhysicalKeyOutcome::consumed, ""},
      {"KeyW", false, true, false, false, PhysicalKeyOutcome::unhandled, ""},
      {"KeyW", true, false, true, false, PhysicalKeyOutcome::unhandled, ""},
      {"Period", true, false, false, true, PhysicalKeyOutcome::unhandled, ""},
      {"Digit1", false, false, false, false, PhysicalKeyOutcome::unhandled, ""},
      {"Space", false, false, false, false, PhysicalKeyOutcome::unhandled, ""},
      {"", false, false, false, false, PhysicalKeyOutcome::unhandled, ""},
  };
  for (const PressCase &c : cases) {
    const auto result = tulondo::physical_key(c.code, c.shift, c.ctrl, c.alt, c.meta);
    // Consumed and unhandled presses both carry empty text, so only the outcome tells them apart.
    EXPECT_EQ(result.outcome, c.outcome) << c.code << " shift " << c.shift;
    EXPECT_EQ(std::string(result.text), c.text) << c.code << " shift " << c.shift;
  }
}

TEST(PhysicalBasa, CoversThirtyTwoDistinctKeys) {
  std::set<std::string> codes;
  for (const auto &key : tulondo::physical_basa_table())
    codes.emplace(key.code);
  EXPECT_EQ(codes.size(), 32u);
  // The set drops repeats; equal sizes show that no code is listed twice.
  EXPECT_EQ(tulondo::physical_basa_table().size(), 32u);
}

} // namespace
