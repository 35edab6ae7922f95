#include "tulondo/physical_basa.hpp"

#include "tulondo/syllables.hpp"

#include <array>

namespace tulondo {
namespace {

struct Plain {
  std::string_view code;
  std::string_view text;
};

// Unshifted texts only; what Shift adds is derived below.
constexpr std::array<Plain, 32> kPlain{{
    {"Backquote", ":"}, {"KeyQ", "d"},      {"KeyW", "b"},   {"KeyE", "k"},   {"KeyR", "r"},
    {"KeyT", "z"},      {"KeyY", "y"},      {"KeyU", ""},    {"KeyI", "p"},   {"KeyO", "g"},
    {"KeyP", "f"},      {"KeyA", "m"},      {"KeyS", "n"},   {"KeyD", "w"},   {"KeyF", ","},
    {"KeyG", "!"},      {"KeyH", "?"},      {"KeyJ", "i"},   {"KeyK", "t"},   {"KeyL", "l"},
    {"Semicolon", "o"}, {"Quote", "'"},     {"KeyZ", "v"},   {"KeyX", ";"},   {"KeyC", "tch"},
    {"KeyV", "j"},      {"KeyB", "ch"},     {"KeyN", "dj"},  {"KeyM", "a"},   {"Comma", "s"},
    {"Period", "u"},    {"Slash", "e"},
}};

// With Shift a key types its spelling's entry in the Nasal form map (b → mb, tch → ntsh, …);
// m, n, r, w, y and l have none and stay as they are, for nm, nn, nr, … begin no syllable.
// Shift+Period is the one exception: the full stop, which has no other key.
std::string_view shifted_text(const Plain &key) {
  if (key.code == "Period")
    return ".";
  return nasal_form_entry(key.text).value_or(key.text);
}

const std::array<PhysicalBasaKey, kPlain.size()> &table() {
  static const auto keys = [] {
    std::array<PhysicalBasaKey, kPlain.size()> out{};
    for (std::size_t i = 0; i < kPlain.size(); ++i)
      out[i] = {kPlain[i].code, kPlain[i].text, shifted_text(kPlain[i])};
    return out;
  }();
  return keys;
}

} // namespace

std::span<const PhysicalBasaKey> physical_basa_table() { return table(); }

const PhysicalBasaKey *physical_basa_key(std::string_view code) {
  for (const PhysicalBasaKey &key : table()) {
    if (key.code == code)
      return &key;
  }
  return nullptr;
}

PhysicalKeyResult physical_key(std::string_view code, bool shift, bool ctrl, bool alt, bool meta) {
  if (ctrl || alt || meta)
    return {PhysicalKeyOutcome::unhandled, {}};
  const PhysicalBasaKey *key = physical_basa_key(code);
  if (!key)
    return {PhysicalKeyOutcome::unhandled, {}};
  const std::string_view text = shift ? key->shifted : key->text;
  if (text.empty())
    return {PhysicalKeyOutcome::consumed, {}};
  return {PhysicalKeyOutcome::text, text};
}

} // namespace tulondo
