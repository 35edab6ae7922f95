// The physical Basa mapping: what a key of the computer's keyboard types in Basa input mode, by
// its position (the KeyboardEvent.code name, whatever layout the system has). The desk editor
// and the input method both read this one table, so a key types the same everywhere.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace tulondo {

struct PhysicalBasaKey {
  std::string_view code;    // KeyboardEvent.code, such as "KeyQ" or "Semicolon"
  std::string_view text;    // what the key types; empty for the key that types nothing
  std::string_view shifted; // what it types with Shift held
};

// In the order of the keyboard's rows, left to right. `KeyU` belongs to the mapping but types
// nothing, with or without Shift.
std::span<const PhysicalBasaKey> physical_basa_table();

// The mapping's entry for a code, or none for a key outside it (digits, space, Enter, arrows…).
const PhysicalBasaKey *physical_basa_key(std::string_view code);

enum class PhysicalKeyOutcome { text, consumed, unhandled };
struct PhysicalKeyResult {
  PhysicalKeyOutcome outcome;
  std::string_view text; // for `text` only
};

// What a key press types in Basa input mode. With Ctrl, Alt or Meta held no key is ours:
// shortcuts keep working.
PhysicalKeyResult physical_key(std::string_view code, bool shift, bool ctrl, bool alt, bool meta);

} // namespace tulondo
