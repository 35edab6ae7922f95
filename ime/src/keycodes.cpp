/*
 * Translates between key numbers and position names in both directions by scanning one constant
 * table from the top, so a single row serves both lookups and they cannot disagree.
 */
#include "keycodes.hpp"

#include <array>

namespace tulondo::ime {
namespace {

// One row of the table. The name views a string literal, so what a lookup returns stays valid for
// the whole run.
struct Position {
  unsigned keycode; // KEY_* of linux/input-event-codes.h
  std::string_view code;
};

// The main block of a PC keyboard; every key of the physical Basa mapping is among these.
constexpr std::array<Position, 48> kPositions{{
    {2, "Digit1"},     {3, "Digit2"},        {4, "Digit3"},        {5, "Digit4"},
    {6, "Digit5"},     {7, "Digit6"},        {8, "Digit7"},        {9, "Digit8"},
    {10, "Digit9"},    {11, "Digit0"},       {12, "Minus"},        {13, "Equal"},
    {16, "KeyQ"},      {17, "KeyW"},         {18, "KeyE"},         {19, "KeyR"},
    {20, "KeyT"},      {21, "KeyY"},         {22, "KeyU"},         {23, "KeyI"},
    {24, "KeyO"},      {25, "KeyP"},         {26, "BracketLeft"},  {27, "BracketRight"},
    {30, "KeyA"},      {31, "KeyS"},         {32, "KeyD"},         {33, "KeyF"},
    {34, "KeyG"},      {35, "KeyH"},         {36, "KeyJ"},         {37, "KeyK"},
    {38, "KeyL"},      {39, "Semicolon"},    {40, "Quote"},        {41, "Backquote"},
    {43, "Backslash"}, {44, "KeyZ"},         {45, "KeyX"},         {46, "KeyC"},
    {47, "KeyV"},      {48, "KeyB"},         {49, "KeyN"},         {50, "KeyM"},
    {51, "Comma"},     {52, "Period"},       {53, "Slash"},        {57, "Space"},
}};

} // namespace

std::string_view code_of_keycode(unsigned keycode) {
  for (const Position &p : kPositions) {
    if (p.keycode == keycode)
      return p.code;
  }
  // Numbers in the gaps of the table end here: 14 lies between the rows 13 and 16, so it gives an
  // empty name.
  return {};
}

unsigned keycode_of_code(std::string_view code) {
  for (const Position &p : kPositions) {
    if (p.code == code)
      return p.keycode;
  }
  // 0 cannot be mistaken for a key, since the lowest number in the table is 2.
  return 0;
}

} // namespace tulondo::ime
