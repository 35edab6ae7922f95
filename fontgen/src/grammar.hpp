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

// The 985 code points of the font, ascending: 77 ASCII pieces, then the private-use blocks.
std::vector<char32_t> font_code_points();

// The drawing of a mapped code point; none for a code point the font does not map.
std::optional<Drawing> draw_code_point(char32_t cp);
Drawing draw_notdef();

// A glyph text (one or more mapped code points) drawn as the font sets it: each glyph's strokes
// moved to its pen position; the advance is the sum of the advances.
Drawing draw_text(std::u16string_view glyph_text);

} // namespace tulondo::fontgen
