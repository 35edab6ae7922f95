// The fixed knowledge of the Mandombe script: which Latin spellings name a zita, which font code
// point draws it, which zita take a nasal coda, and how the twenty mvwala fall into four groups.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "tulondo/utf.hpp"

namespace tulondo {

inline constexpr char32_t kNumeralBase = 0xE030;  // digits 0-9 then , ! ? ; :
inline constexpr char32_t kNasalMark = 0xE3FF;    // zero-advance nasal mark, never emitted
inline constexpr char32_t kSyllableBase = 0xE400; // 457 canonical spellings, no gaps
inline constexpr char32_t kCodaBase = 0xE600;     // 435 coda variants, from `ba` on
inline constexpr int kCanonicalCount = 457;
inline constexpr int kOneLetterCount = 22;
inline constexpr int kCodaCount = 435;
inline constexpr char32_t kSyllableLast = kSyllableBase + kCanonicalCount - 1; // U+E5C8
inline constexpr char32_t kCodaLast = kCodaBase + kCodaCount - 1;              // U+E7B2

// One entry of the Syllable table or of the Nasal-coda table. Spellings are lower case; all are
// ASCII except the `ç` aliases (U+00E7), so they are kept in UTF-16 like every other text.
struct SpellingEntry {
  std::u16string_view spelling;
  char32_t cp;
  bool canonical;
};

// The 457 canonical spellings in code point order (position i draws at U+E400 + i).
std::span<const std::u16string_view> canonical_spellings();

// Syllable table: 565 entries in table order (each ch/x alias pair right after its canonical
// spelling, the qu/c/ç/ss aliases after the last canonical spelling).
std::span<const SpellingEntry> syllable_table();
// Nasal-coda table: 523 entries, the 435 multi-letter canonical spellings with their ch/x aliases.
std::span<const SpellingEntry> nasal_coda_table();

// Exact, case-sensitive lookups of a lower-case key.
std::optional<char32_t> syllable_cp(std::u16string_view spelling);
std::optional<char32_t> coda_cp(std::u16string_view spelling);

// Numeral table, in its order: 0-9 , ! ? ; : and `.` (which maps to the plain full stop).
struct NumeralEntry {
  char16_t key;
  char32_t cp;
};
std::span<const NumeralEntry> numeral_table();
std::optional<char32_t> numeral_cp(char16_t key);

enum class Order : std::uint8_t { CV, VC };

struct Group {
  std::string_view n;       // group name
  std::string_view fam;     // family name
  std::array<char, 5> cons; // consonant keys; the position is the tempo
  std::array<char, 5> vk;   // font keys of the vowels, in vowel order I U E O A
  Order order;
  char nv; // font key of the bare (vowel-less) form
  int hue; // degrees
};

struct Family {
  std::string_view name;
  int hue;
};

std::span<const Group, 4> group_table();
std::span<const Family, 2> family_table();

// Index in the family table of a group's família (0 Pakundungu, 1 Pelekete).
int family_of_group(int g);
// 0 for the first group of its família in table order, 1 for the second.
int place_in_family(int g);

// "1º · 0°" … "Nzanza"; UTF-8.
std::span<const std::string_view, 5> tempo_labels();
// I U E O A.
inline constexpr std::string_view kVowelOrder = "IUEOA";

// Index in the group table of the group holding a consonant key, or none.
std::optional<int> group_of_consonant(char consonant);
// `C` is dj, `Q` tch, `X` ch, `J` j, every other letter its lower case.
std::string consonant_spelling(char consonant);
// The spelling with the nasal prefix (b → mb, ch → nsh, …; others take "n" in front).
std::string nasal_form(std::string_view spelling);
// The spelling's own entry in the Nasal form map (fourteen spellings, b → mb … tch → ntsh), or
// none for a spelling that only the "n" prefix rule would change (m, r, w, …).
std::optional<std::string_view> nasal_form_entry(std::string_view spelling);
// True when the consonant's spelling alone is a syllable (17 of the 20 group consonants).
bool has_bare_syllable(char consonant);

// What a canonical spelling is made of, read left to right.
struct SyllableParts {
  char consonant = 0; // group consonant key (`B`, `C` for dj, …), `H` for h, 0 for a lone vowel
  bool nasal = false; // nasal prefix (mb, nd, nsh, …)
  char cluster = 0;   // `l` or `r` after the consonant (bl, tr, …), else 0
  std::string vowels; // one or two of a e i o u; empty for a bare consonant
  friend bool operator==(const SyllableParts &, const SyllableParts &) = default;
};
// Splits a canonical spelling into its parts; none when it is not a spelling of the script.
std::optional<SyllableParts> parse_spelling(std::string_view spelling);
// The canonical spelling of a syllable or coda code point (none for other code points).
std::optional<std::string> spelling_of(char32_t cp);

struct GroupPosition {
  int g;     // group number 0-3
  int tempo; // consonant position 0-4
  friend bool operator==(const GroupPosition &, const GroupPosition &) = default;
};
// Covers 357 code points: 187 plain syllables and 170 of their coda variants.
std::optional<GroupPosition> group_position(char32_t cp);
std::optional<int> hue_of(char32_t cp);
// Every code point that has a group position, ascending.
std::span<const char32_t> grouped_code_points();

// The vowel of Compose syllable: one of I U E O A, or none for the bare form.
using Vowel = std::optional<char>;

struct ComposedSyllable {
  std::u16string g;  // glyph text to draw in the Mandombe face
  std::string latin; // spelling the syllable stands for
  std::optional<int> hue;
  friend bool operator==(const ComposedSyllable &, const ComposedSyllable &) = default;
};
ComposedSyllable compose_syllable(char consonant, Vowel vowel, bool nasal);

} // namespace tulondo
