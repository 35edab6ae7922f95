// What fontgen writes besides the font: the glyphs' centre lines as data, and a specimen page.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tulondo::fontgen {

// JSON: the 187 recogniser candidates, then every syllable and coda code point, each with its
// centre-line strokes in font units (y up), in drawing order, and its advance.
std::string strokes_json();

// A self-contained HTML page showing every private-use glyph with its spelling and code point;
// the font is embedded, so the page renders anywhere.
std::string specimen_html(const std::vector<std::uint8_t> &font);

} // namespace tulondo::fontgen
