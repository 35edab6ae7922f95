// A loaded font as the rasterisers hold it: its checked bytes, stb_truetype's view of them, our
// character map and the metrics that place text.
#pragma once

#include "font_tables.hpp"
#include "tulondo/ink/raster.hpp"

#include <stb_truetype.h>

#include <cstdint>
#include <vector>

namespace tulondo::ink {

struct Font::Face {
  std::vector<std::uint8_t> bytes; // stbtt_fontinfo points into these
  stbtt_fontinfo info{};
  double em_middle = 0; // font units above the baseline
  double units_per_em = 0;
  font::CharacterMap cmap; // over `bytes`
};

} // namespace tulondo::ink
