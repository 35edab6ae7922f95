// What the pen input's C interfaces share with each other and with the note reader's: the font
// the page handed over once (tl_load_font, font_abi.cpp) and the recogniser model drawn from it.
#pragma once

#include <tulondo/ink/raster.hpp>
#include <tulondo/ink/recogniser.hpp>

namespace tulondo::ink {

// The font read by tl_load_font; null until it is loaded.
const Font *page_font();
// The model built from that font at the same time; null until then.
const Model *page_model();

} // namespace tulondo::ink
