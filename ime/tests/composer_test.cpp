// The composer driven key by key, as the engine drives it, and compared with the converter.
#include "composer.hpp"
#include "keycodes.hpp"

#include <tulondo/physical_basa.hpp>
#include <tulondo/transliterate.hpp>
#include <tulondo/utf.hpp>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using tulondo::ime::Candidate;
using tulondo::ime::Composer;
using tulondo::ime::KeyEvent;
using tulondo::ime::KeyKind;
using tulondo::ime::Layout;
using tulondo::ime::Output;

std::u16string u16(std::string_view utf8) {
  return std::get<std::u16string>(tulondo::utf8_to_utf16(utf8));
}
std::string u8(std::u16string_view text) { return tulondo::utf16_to_utf8(text); }
std::string glyphs(std::string_view latin) { return u8(tulondo::mandombe_text(u16(latin))); }

KeyEvent press(KeyKind kind, char32_t ch = 0, std::string_view code = {}, bool shift = false,
               bool ctrl = false) {
  KeyEvent key;
  key.kind = kind;
  key.ch = ch;
  key.code = code;
  key.shift = shift;
  key.ctrl = ctrl;
  return key;
}

// A key script: characters are typed as they are (a capital with Shift); braces name the other
// keys: {BS} {ESC} {ENTER} {TAB} {LEFT} {SHIFT}, {^c} for Ctrl+C, {dead:301} for a dead accent
// (its combining mark), {basa:KeyW} and {basa:+KeyW} (with Shift) for a key by its position.
// The transcript holds what was committed and, in brackets, every key that went on to the
// program, in the order the program would see them.
std::string type(Composer &composer, std::string_view script) {
  std::string transcript;
  const std::u16string keys = u16(script);
  for (std::size_t i = 0; i < keys.size();) {
    KeyEvent key;
    std::string name;
    if (keys[i] == u'{') {
      const std::size_t close = keys.find(u'}', i);
      name = u8(std::u16string_view(keys).substr(i + 1, close - i - 1));
      i = close + 1;
      if (name == "BS") key.kind = KeyKind::backspace;
      else if (name == "ESC") key.kind = KeyKind::escape;
      else if (name == "ENTER") key.kind = KeyKind::enter;
      else if (name == "TAB") key.kind = KeyKind::tab;
      else if (name == "LEFT") key.kind = KeyKind::other;
      else if (name == "SHIFT") key = press(KeyKind::modifier, 0, {}, true);
      else if (name.starts_with("^")) key = press(KeyKind::character, static_cast<char32_t>(name[1]), {}, false, true);
      else if (name.starts_with("dead:")) key = press(KeyKind::dead, static_cast<char32_t>(std::stoul(name.substr(5), nullptr, 16)));
      else if (name.starts_with("basa:")) {
        const bool shift = name[5] == '+';
        static std::vector<std::string> codes; // the events keep views of their codes
        codes.push_back(name.substr(shift ? 6 : 5));
        // The character the key types on a US layout, which the Basa keys must not depend on.
        key = press(KeyKind::character, U'#', codes.back(), shift);
      } else ADD_FAILURE() << "unknown key " << name;
    } else {
      char32_t ch = keys[i++];
      if (ch >= 0xD800 && ch <= 0xDBFF) ch = 0x10000 + ((ch - 0xD800) << 10) + (keys[i++] - 0xDC00);
      key = press(KeyKind::character, ch, {}, ch >= U'A' && ch <= U'Z');
      std::u16string one;
      tulondo::append_code_point(one, ch);
      name = u8(one);
    }
    const auto reaction = composer.key(key);
    transcript += u8(reaction.commit);
    if (!reaction.consumed) transcript += "[" + name + "]";
  }
  return transcript;
}

std::string converted_by_cli(const std::string &text) {
  const std::string command = "printf '%s' '" + text + "' | '" TULONDO_CLI "' convert";
  FILE *pipe = ::popen(command.c_str(), "r");
  std::string out;
  char buffer[256];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  EXPECT_EQ(::pclose(pipe), 0) << command;
  return out;
}

TEST(Composer, CommitsWhatTheConverterWrites) {
  Composer composer(Layout::latin);
  const std::string typed = type(composer, "mbote mama ");
  EXPECT_EQ(typed, converted_by_cli("mbote mama "));
  EXPECT_FALSE(composer.composing());
}

struct Case {
  std::string keys;
  std::string transcript; // committed text and passed keys
  std::string preedit;    // what is left composing, as glyphs
  std::string latin;
};

TEST(Composer, KeySequencesInLatinLetters) {
  const std::string longword = [] { std::string w; for (int i = 0; i < 100; ++i) w += "ba"; return w; }();
  const Case cases[] = {
      // The coda follows the next letter: "nken" has the coda glyph, "nkento" none.
      {"nken", "", glyphs("nken"), "nken"},
      {"nkento ", glyphs("nkento "), "", ""},
      {"mpan", "", glyphs("mpan"), "mpan"},
      {"mpangi ", glyphs("mpangi "), "", ""},
      // The apostrophe breaks the syllables inside the word.
      {"ku'a", "", glyphs("ku'a"), "ku'a"},
      {"ku'a ", glyphs("ku'a "), "", ""},
      // Backspace edits the Latin, through a syllable and back to nothing, then passes on.
      {"mbo{BS}", "", glyphs("mb"), "mb"},
      {"mbo{BS}{BS}a ", glyphs("ma "), "", ""},
      {"ba{BS}{BS}{BS}", "[BS]", "", ""},
      // Escape commits the letters as typed; with nothing composed it is the program's.
      {"Mbote{ESC}", "Mbote", "", ""},
      {"{ESC}", "[ESC]", "", ""},
      // Shortcuts commit the word first, then reach the program.
      {"mbo{^c}", glyphs("mbo") + "[^c]", "", ""},
      {"{^v}", "[^v]", "", ""},
      // Enter and Tab end the word and do what they always do.
      {"mbo{ENTER}te ", glyphs("mbo") + "[ENTER]" + glyphs("te "), "", ""},
      {"mbo{TAB}", glyphs("mbo") + "[TAB]", "", ""},
      {"mbo{LEFT}", glyphs("mbo") + "[LEFT]", "", ""},
      // Capitals keep their letters; Shift alone never ends the word.
      {"Mb{SHIFT}OTE", "[SHIFT]", glyphs("mbote"), "MbOTE"},
      {"MBOTE ", glyphs("mbote "), "", ""},
      // Accents: a dead key, a composed character, the open vowels.
      {"caf{dead:301}e", "", glyphs("café"), "café"},
      {"caf{dead:301}e{ESC}", "café", "", ""},
      {"café", "", glyphs("cafe"), "café"},
      {"\xc9\x9bl\xc9\x94 ", glyphs("elo "), "", ""},
      {"n{dead:301}", "", glyphs("n") + "\xc2\xb4", "n\xc2\xb4"},
      {"n{dead:301}{BS}a", "", glyphs("na"), "na"},
      {"{dead:301}n", "", glyphs("n\xcc\x81"), "n\xcc\x81"},
      {"ba{dead:301} ", "", glyphs("ba\xc2\xb4"), "ba\xc2\xb4"},
      {"ba{dead:301}1", glyphs("ba\xc2\xb4"), "", ""},
      {"ba{dead:301}{dead:300}{ESC}", "ba\xc2\xb4`", "", ""},
      // Punctuation and white space end the word with their own glyphs after it.
      {"mbote, mama!", glyphs("mbote,") + "[ ]" + glyphs("mama!"), "", ""},
      {"ba-", glyphs("ba-"), "", ""},
      // With nothing composed, keys without a glyph are the program's own.
      {" -", "[ ][-]", "", ""},
      {"{BS}{LEFT}{TAB}", "[BS][LEFT][TAB]", "", ""},
      // A number key picks: 1 the glyphs, the last the Latin letters.
      {"mbote1", glyphs("mbote"), "", ""},
      {"mbote2", "mbote", "", ""},
      {"mbote9", glyphs("mbote") + glyphs("9"), "", ""},
      {"kabi3", glyphs("kabie"), "", ""},
      // A long word stays one word.
      {longword, "", glyphs(longword), longword},
      {longword + " ", glyphs(longword + " "), "", ""},
  };
  for (const Case &c : cases) {
    Composer composer(Layout::latin);
    EXPECT_EQ(type(composer, c.keys), c.transcript) << c.keys;
    EXPECT_EQ(u8(composer.preedit()), c.preedit) << c.keys;
    EXPECT_EQ(u8(composer.latin()), c.latin) << c.keys;
  }
}

TEST(Composer, OffersGlyphsGlidesAndLatin) {
  Composer composer(Layout::latin);
  type(composer, "kabi");
  std::vector<std::string> shown;
  for (const Candidate &c : composer.candidates()) shown.push_back(u8(c.latin));
  EXPECT_EQ(shown, (std::vector<std::string>{"kabi", "kabia", "kabie", "kabii", "kabio", "kabiu", "kabi"}));
  EXPECT_EQ(u8(composer.candidates().front().text), glyphs("kabi"));
  EXPECT_EQ(u8(composer.candidates().back().text), "kabi");

  // A letter without a glyph is its own Latin: offered once.
  Composer flag(Layout::latin);
  type(flag, "x");
  ASSERT_EQ(flag.candidates().size(), 1u);
  EXPECT_EQ(u8(flag.candidates()[0].text), "x");
  EXPECT_FALSE(flag.pick(1));
}

TEST(Composer, EndsTheWordOnFocusOutAndOutputChange) {
  Composer composer(Layout::latin);
  type(composer, "mbo");
  EXPECT_EQ(u8(composer.finish()), glyphs("mbo"));
  EXPECT_FALSE(composer.composing());

  type(composer, "mbo");
  EXPECT_EQ(u8(composer.set_output(Output::latin)), glyphs("mbo"));
  // Latin output: letters and everything else go to the program as typed.
  EXPECT_EQ(type(composer, "mbo {BS}"), "[m][b][o][ ][BS]");
  EXPECT_EQ(u8(composer.set_output(Output::mandombe)), "");
  EXPECT_EQ(type(composer, "te "), glyphs("te "));
}

// Every key of the physical Basa mapping types, with and without Shift, what the shared table
// (the one the page's desk editor reads) says, whatever character the layout gives the key.
TEST(Composer, BasaKeysTypeTheSharedMapping) {
  for (const auto &key : tulondo::physical_basa_table()) {
    for (const bool shift : {false, true}) {
      const std::string text(shift ? key.shifted : key.text);
      Composer composer(Layout::basa);
      const std::string typed = type(composer, std::string("{basa:") + (shift ? "+" : "") + std::string(key.code) + "}");
      const std::string all = typed + u8(composer.finish());
      EXPECT_EQ(all, glyphs(text)) << key.code << " shift " << shift;
      EXPECT_NE(tulondo::ime::keycode_of_code(key.code), 0u) << key.code;
      EXPECT_EQ(tulondo::ime::code_of_keycode(tulondo::ime::keycode_of_code(key.code)), key.code);
    }
  }
}

TEST(Composer, KeySequencesOnBasaKeys) {
  const Case cases[] = {
      // b a: one zita, as the desk editor writes it.
      {"{basa:KeyW}{basa:KeyM} ", glyphs("ba "), "", ""},
      {"{basa:+KeyW}{basa:KeyM}", "", glyphs("mba"), "mba"},
      {"{basa:KeyK}{basa:Slash}{basa:KeyS}{basa:+KeyK}{basa:Semicolon}", "", glyphs("tennto"), "tennto"},
      // The key that types nothing keeps the word as it is.
      {"{basa:KeyW}{basa:KeyU}{basa:KeyM}", "", glyphs("ba"), "ba"},
      // Marks end the word and are typed by position, never as the layout's own character.
      {"{basa:KeyW}{basa:KeyM}{basa:KeyF}", glyphs("ba,"), "", ""},
      {"{basa:KeyF}", glyphs(","), "", ""},
      {"{basa:+Period}", ".", "", ""},
      {"{basa:Quote}", "'", "", ""},
      {"{basa:KeyW}{basa:Quote}{basa:KeyM}", "", glyphs("b'a"), "b'a"},
      // Backspace takes back what one key typed.
      {"{basa:KeyM}{basa:KeyC}{basa:KeyM}{BS}{BS}", "", glyphs("a"), "a"},
      {"{basa:KeyN}{BS}", "", "", ""},
      {"{BS}", "[BS]", "", ""},
      {"{basa:KeyW}{basa:KeyM}{^s}", glyphs("ba") + "[^s]", "", ""},
      {"{basa:KeyW}{basa:KeyM}{ESC}", "ba", "", ""},
      {"{basa:KeyW}{basa:KeyM}{ENTER}", glyphs("ba") + "[ENTER]", "", ""},
  };
  for (const Case &c : cases) {
    Composer composer(Layout::basa);
    EXPECT_EQ(type(composer, c.keys), c.transcript) << c.keys;
    EXPECT_EQ(u8(composer.preedit()), c.preedit) << c.keys;
    EXPECT_EQ(u8(composer.latin()), c.latin) << c.keys;
  }
}

TEST(Composer, BasaKeysTypeLatinSpellingsInLatinOutput) {
  Composer composer(Layout::basa, Output::latin);
  EXPECT_EQ(type(composer, "{basa:+KeyC}{basa:KeyM}{basa:KeyU} {basa:+Period}"), "ntsha[ ].");
  EXPECT_FALSE(composer.composing());
}

} // namespace
