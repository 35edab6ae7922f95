// MandombeSingle assembled: every mapped code point drawn by the grammar and outlined.
#pragma once

#include "truetype.hpp"

#include <cstdint>
#include <vector>

namespace tulondo::fontgen {

inline constexpr const char *kFamily = "MandombeSingle";

// Glyph 0 is .notdef; glyph i + 1 draws font_code_points()[i].
FontSource mandombe_single_source();
std::vector<std::uint8_t> mandombe_single();

} // namespace tulondo::fontgen
