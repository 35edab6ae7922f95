// The input method's key logic, free of any input method framework: key events go in, and what
// to commit, what the word being typed looks like and which candidates it offers come out. The
// IBus engine (engine.cpp) is a thin layer that forwards its key events here and shows the state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <tulondo/transliterate.hpp>

namespace tulondo::ime {

// How keys are read: as the Latin letters they type, or by position on the Basa mapping.
enum class Layout : std::uint8_t { latin, basa };
// What is committed: Mandombe glyphs, or the Latin letters unchanged.
enum class Output : std::uint8_t { mandombe, latin };

enum class KeyKind : std::uint8_t {
  character, // `ch` is the character the key types in the system's layout
  dead,      // a dead accent; `ch` is its combining mark (U+0300 to U+036F)
  backspace,
  enter,
  tab,
  escape,
  modifier, // Shift, Ctrl, Caps Lock and the like, pressed alone
  other,    // arrows, Home, Page Up, function keys, …
};

struct KeyEvent {
  KeyKind kind = KeyKind::other;
  char32_t ch = 0;
  // The key's position as a KeyboardEvent.code name ("KeyQ", "Semicolon"); empty when unknown.
  std::string_view code;
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool super = false;
};

// The answer to one key: text to commit first, then whether the key is used up or goes on to
// the program as if no input method were there.
struct Reaction {
  std::u16string commit;
  bool consumed = false;
  friend bool operator==(const Reaction &, const Reaction &) = default;
};

struct Candidate {
  std::u16string text;  // what picking it commits
  std::u16string latin; // the Latin it stands for
  friend bool operator==(const Candidate &, const Candidate &) = default;
};

class Composer {
public:
  explicit Composer(Layout layout, Output output = Output::mandombe);

  Reaction key(const KeyEvent &key);

  // Ends the word (focus moved, a click elsewhere, the engine switched off): answers what it
  // commits, the same text the preedit shows, and empties the composition.
  std::u16string finish();
  // Empties the composition without committing: for when the program commits the preedit text
  // itself, as it does on focus out and reset.
  void clear();
  // Commits candidate `index` of candidates(); none when there is no such candidate.
  std::optional<std::u16string> pick(std::size_t index);
  // Switches the output, first committing the word as the old output would.
  std::u16string set_output(Output output);

  Layout layout() const { return layout_; }
  Output output() const { return output_; }
  bool composing() const { return !word_.empty() || dead_ != 0; }
  // The word as typed, with a pending dead accent after it; this is the auxiliary text.
  const std::u16string &latin() const { return latin_; }
  // What the word commits as: its glyphs (the pending accent last).
  const std::u16string &preedit() const { return preedit_; }
  // The glyphs first, then the glide completions, then the Latin as typed; empty when not
  // composing.
  const std::vector<Candidate> &candidates() const { return candidates_; }

private:
  Reaction latin_key(const KeyEvent &key);
  Reaction basa_key(const KeyEvent &key);
  Reaction end_with(std::u16string_view text, bool always_commit);
  Reaction backspace();
  void append(std::u16string_view text);
  void refresh();

  Layout layout_;
  Output output_;
  std::u16string word_;
  char16_t dead_ = 0; // pending combining mark of a dead key
  std::u16string latin_;
  std::u16string preedit_;
  std::vector<Candidate> candidates_;
  TokeniseScratch scratch_;
};

} // namespace tulondo::ime
