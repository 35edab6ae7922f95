// Mandombe text back to one common Latin spelling per glyph.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tulondo {

// The reverse map: 908 code points → spelling (numerals, canonical spellings, codas + "n").
std::optional<std::u16string_view> reverse_spelling(char32_t cp);
std::size_t reverse_map_size();

std::u16string read_back(std::u16string_view text);

} // namespace tulondo
