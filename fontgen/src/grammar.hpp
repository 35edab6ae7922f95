// The stroke grammar of MandombeSingle: every glyph is composed from a consonant body (family
// shape, group mark, tempo turn), a vowel zone and a few modifiers, all traced by one round pen.
#pragma once

#include "geometry.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tulondo::fontgen {

inline constexpr int kUnitsPerEm = 2048;
inline constexpr int kAscender = 1565;
inline constexpr int kDescender = -483;
inline constexpr int kLineGap = 407;
// Width of the round pen that traces every stroke.
inline constexpr double kPenWidth = 210;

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

// The spelling a syllable or coda code point draws (none for other code points).
std::optional<std::string> spelling_of(char32_t cp);

// The 985 code points of the font, ascending: 77 ASCII pieces, then the private-use blocks.
std::vector<char32_t> font_code_points();

// The drawing of a mapped code point; none for a code point the font does not map.
std::optional<Drawing> draw_code_point(char32_t cp);
Drawing draw_notdef();

// A glyph text (one or more mapped code points) drawn as the font sets it: each glyph's strokes
// moved to its pen position; the advance is the sum of the advances.
Drawing draw_text(std::u16string_view glyph_text);

} // namespace tulondo::fontgen
