// The generated font and its glyphs' own centre-line strokes (fontgen --strokes), as the tests
// that draw from the shipped font read them.
#pragma once

#include "tulondo/ink/json.hpp"
#include "tulondo/ink/raster.hpp"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tulondo::ink::fixtures {

// Returns the whole file as raw bytes; binary mode keeps line endings and zero bytes unchanged. A
// path that cannot be opened gives an empty string, not an error.
inline std::string read_file(const char *path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::vector<std::uint8_t> font_bytes() {
  const std::string bytes = read_file(TULONDO_FONT_PATH);
  return {bytes.begin(), bytes.end()};
}

struct GlyphStrokes {
  std::string latin;
  std::u16string glyph;
  double advance = 0;
  std::vector<std::vector<Point>> strokes; // font units, y up
};

// The pen width is in font units, like the points, and is the full width: the placement test
// halves it for the pen's reach on either side.
struct StrokesFile {
  double pen_width = 0;
  std::vector<GlyphStrokes> candidates;
};

// Parses on the first call and hands every later caller the same object. Text that does not parse
// as JSON yields no candidates and a zero pen width, so tests assert the candidate count before
// looping; otherwise they would pass without checking anything.
inline const StrokesFile &strokes_file() {
  static const StrokesFile file = [] {
    StrokesFile f;
    const std::string text = read_file(TULONDO_STROKES_PATH);
    auto parsed = parse_json(text);
    if (!std::holds_alternative<Json>(parsed))
      return f;
    const Json &root = std::get<Json>(parsed);
    f.pen_width = root.find("penWidth")->number;
    for (const Json &c : root.find("candidates")->items) {
      GlyphStrokes g;
      g.latin = c.find("latin")->string;
      // Each code point becomes one UTF-16 unit, which holds for values up to 0xFFFF.
      for (const Json &cp : c.find("codePoints")->items)
        g.glyph += static_cast<char16_t>(cp.number);
      g.advance = c.find("advance")->number;
      for (const Json &s : c.find("strokes")->items) {
        g.strokes.emplace_back();
        for (const Json &p : s.items)
          g.strokes.back().push_back({p.items[0].number, p.items[1].number});
      }
      f.candidates.push_back(std::move(g));
    }
    return f;
  }();
  return file;
}

} // namespace tulondo::ink::fixtures
