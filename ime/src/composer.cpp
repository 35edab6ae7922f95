#include "composer.hpp"

#include <tulondo/physical_basa.hpp>
#include <tulondo/utf.hpp>

#include <array>
#include <utility>

namespace tulondo::ime {
namespace {

struct Accent {
  char16_t mark;    // combining form
  char16_t spacing; // what the accent is on its own
};
constexpr std::array<Accent, 6> kAccents{{
    {0x0300, u'`'},
    {0x0301, 0x00B4},
    {0x0302, u'^'},
    {0x0303, u'~'},
    {0x0308, 0x00A8},
    {0x030C, 0x02C7},
}};

// The precomposed vowels that dead keys make, in the order of kAccents, for a e i o u A E I O U.
constexpr std::u16string_view kVowels = u"aeiouAEIOU";
constexpr std::array<std::u16string_view, 6> kComposed{{
    u"\u00E0\u00E8\u00EC\u00F2\u00F9\u00C0\u00C8\u00CC\u00D2\u00D9",
    u"\u00E1\u00E9\u00ED\u00F3\u00FA\u00C1\u00C9\u00CD\u00D3\u00DA",
    u"\u00E2\u00EA\u00EE\u00F4\u00FB\u00C2\u00CA\u00CE\u00D4\u00DB",
    u"\u00E3\u1EBD\u0129\u00F5\u0169\u00C3\u1EBC\u0128\u00D5\u0168",
    u"\u00E4\u00EB\u00EF\u00F6\u00FC\u00C4\u00CB\u00CF\u00D6\u00DC",
    u"\u01CE\u011B\u01D0\u01D2\u01D4\u01CD\u011A\u01CF\u01D1\u01D3",
}};

char16_t spacing_form(char16_t mark) {
  for (const Accent &accent : kAccents) {
    if (accent.mark == mark)
      return accent.spacing;
  }
  return mark;
}

// A letter with an accent: precomposed where the vowel has that form, else the letter followed
// by the combining mark (which the transliterator keeps inside the letter's token).
std::u16string accented(char32_t letter, char16_t mark) {
  const std::size_t vowel = letter < 0x10000 ? kVowels.find(static_cast<char16_t>(letter))
                                             : std::u16string_view::npos;
  for (std::size_t a = 0; a < kAccents.size(); ++a) {
    if (kAccents[a].mark == mark && vowel != std::u16string_view::npos)
      return std::u16string(1, kComposed[a][vowel]);
  }
  std::u16string out;
  append_code_point(out, letter);
  out.push_back(mark);
  return out;
}

bool is_combining_mark(char32_t ch) { return ch >= 0x0300 && ch <= 0x036F; }
bool is_apostrophe(char32_t ch) { return ch == u'\'' || ch == 0x2019; }
bool is_letter(char32_t ch) { return ch < 0x10000 && is_letter_unit(static_cast<char16_t>(ch)); }

std::u16string as_utf16(char32_t ch) {
  std::u16string out;
  append_code_point(out, ch);
  return out;
}

std::u16string as_utf16(std::string_view ascii_or_utf8) {
  auto decoded = utf8_to_utf16(ascii_or_utf8);
  return std::holds_alternative<std::u16string>(decoded) ? std::get<std::u16string>(decoded)
                                                         : std::u16string{};
}

// The candidate a number key 1 to 9 stands for, or none for any other key.
std::optional<std::size_t> number_key(char32_t ch) {
  if (ch >= u'1' && ch <= u'9')
    return static_cast<std::size_t>(ch - u'1');
  return std::nullopt;
}

} // namespace

Composer::Composer(Layout layout, Output output) : layout_(layout), output_(output) {}

Reaction Composer::key(const KeyEvent &key) {
  // Shift on its way to a capital must not end the word.
  if (key.kind == KeyKind::modifier)
    return {};
  // Shortcuts act on the program's text, so the word goes in first.
  if (key.ctrl || key.alt || key.super)
    return {finish(), false};
  if (output_ == Output::latin) {
    // Latin letters pass through unchanged; Basa keys type their spellings.
    if (layout_ == Layout::basa &&
        (key.kind == KeyKind::character || key.kind == KeyKind::dead)) {
      const auto typed = physical_key(key.code, key.shift, false, false, false);
      if (typed.outcome == PhysicalKeyOutcome::text)
        return {as_utf16(typed.text), true};
      if (typed.outcome == PhysicalKeyOutcome::consumed)
        return {{}, true};
    }
    return {};
  }
  return layout_ == Layout::latin ? latin_key(key) : basa_key(key);
}

Reaction Composer::latin_key(const KeyEvent &key) {
  switch (key.kind) {
  case KeyKind::backspace:
    return backspace();
  case KeyKind::escape: {
    if (!composing())
      return {};
    std::u16string text = latin_;
    clear();
    return {std::move(text), true};
  }
  case KeyKind::dead:
    if (!is_combining_mark(key.ch))
      return {finish(), false};
    if (dead_ != 0)
      word_.push_back(spacing_form(dead_));
    dead_ = static_cast<char16_t>(key.ch);
    refresh();
    return {{}, true};
  case KeyKind::character:
    break;
  default:
    // Enter, Tab, arrows: the word goes in and the key does what it always does.
    return {finish(), false};
  }

  char32_t ch = key.ch;
  if (ch == 0)
    return {finish(), false};
  if (dead_ != 0) {
    const char16_t mark = std::exchange(dead_, 0);
    if (is_letter(ch)) {
      append(accented(ch, mark));
      return {{}, true};
    }
    // The accent alone: a space after a dead key is its carrier, anything else follows it.
    word_.push_back(spacing_form(mark));
    refresh();
    if (ch == u' ')
      return {{}, true};
  }
  if (composing()) {
    if (const auto index = number_key(ch); index && *index < candidates_.size())
      return {*pick(*index), true};
  }
  if (is_letter(ch) || (composing() && (is_combining_mark(ch) || is_apostrophe(ch)))) {
    append(as_utf16(ch));
    return {{}, true};
  }
  return end_with(as_utf16(ch), false);
}

Reaction Composer::basa_key(const KeyEvent &key) {
  if (key.kind == KeyKind::character || key.kind == KeyKind::dead) {
    const auto typed = physical_key(key.code, key.shift, false, false, false);
    if (typed.outcome == PhysicalKeyOutcome::consumed)
      return {{}, true};
    if (typed.outcome == PhysicalKeyOutcome::text) {
      std::u16string text = as_utf16(typed.text);
      if (is_letter(text[0]) || (composing() && is_apostrophe(text[0]))) {
        append(text);
        return {{}, true};
      }
      // The key types by position, so its own character in the system's layout is not
      // what it stands for: the text is always committed.
      return end_with(text, true);
    }
  }
  switch (key.kind) {
  case KeyKind::backspace:
    return backspace();
  case KeyKind::escape:
    return latin_key(key);
  case KeyKind::character:
    if (composing()) {
      if (const auto index = number_key(key.ch); index && *index < candidates_.size())
        return {*pick(*index), true};
    }
    if (key.ch == 0 || is_letter(key.ch))
      return {finish(), false};
    return end_with(as_utf16(key.ch), false);
  case KeyKind::dead:
  case KeyKind::enter:
  case KeyKind::tab:
  case KeyKind::modifier:
  case KeyKind::other:
    break;
  }
  return {finish(), false};
}

// A character that ends the word: the word's glyphs, then the character's own Mandombe form
// (digits and , ! ? ; : have glyphs of their own). With nothing composed, a character that has
// no glyph goes to the program as it is, unless it must be typed here.
Reaction Composer::end_with(std::u16string_view text, bool always_commit) {
  std::u16string own;
  mandombe_text(text, own, scratch_);
  if (!composing() && own == text && !always_commit)
    return {};
  std::u16string commit = finish();
  commit += own;
  return {std::move(commit), true};
}

Reaction Composer::backspace() {
  if (dead_ != 0) {
    dead_ = 0;
  } else if (!word_.empty()) {
    std::size_t n = 1;
    if (layout_ == Layout::basa) {
      // A Basa key typed the whole of tch, ch or dj, so one Backspace takes it back.
      const std::u16string_view w = word_;
      if (w.ends_with(u"tch"))
        n = 3;
      else if (w.ends_with(u"ch") || w.ends_with(u"dj"))
        n = 2;
    } else if (word_.size() >= 2 && word_.back() >= 0xDC00 && word_.back() <= 0xDFFF &&
               word_[word_.size() - 2] >= 0xD800 && word_[word_.size() - 2] <= 0xDBFF) {
      n = 2;
    }
    word_.resize(word_.size() - n);
  } else {
    return {};
  }
  refresh();
  return {{}, true};
}

std::u16string Composer::finish() {
  std::u16string text = output_ == Output::mandombe ? preedit_ : latin_;
  clear();
  return text;
}

void Composer::clear() {
  word_.clear();
  dead_ = 0;
  refresh();
}

std::optional<std::u16string> Composer::pick(std::size_t index) {
  if (index >= candidates_.size())
    return std::nullopt;
  std::u16string text = candidates_[index].text;
  clear();
  return text;
}

std::u16string Composer::set_output(Output output) {
  std::u16string text = finish();
  output_ = output;
  return text;
}

void Composer::append(std::u16string_view text) {
  word_ += text;
  refresh();
}

void Composer::refresh() {
  latin_ = word_;
  if (dead_ != 0)
    latin_.push_back(spacing_form(dead_));
  preedit_.clear();
  candidates_.clear();
  if (latin_.empty())
    return;
  mandombe_text(latin_, preedit_, scratch_);
  candidates_.push_back({preedit_, latin_});
  if (dead_ == 0) {
    if (auto glide = glide_completion(word_)) {
      const std::u16string_view before =
          std::u16string_view(word_).substr(0, word_.size() - glide->stem.size());
      for (const GlideOption &option : glide->opts) {
        std::u16string latin(before);
        latin += option.key;
        candidates_.push_back({mandombe_text(latin), std::move(latin)});
      }
    }
  }
  if (latin_ != preedit_)
    candidates_.push_back({latin_, latin_});
}

} // namespace tulondo::ime
