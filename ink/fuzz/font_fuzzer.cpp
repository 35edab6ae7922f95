// The font reader under fuzzing: the input is a font file. Once the checks accept it, each of a
// few glyphs is drawn by both rasterisers (the sampled one of the model and the whole-mask one),
// alone and with others, and once at the trace guide's size, so that every path that hands
// stb_truetype a glyph runs on whatever the checks let through.
#include "font_fuzz_text.hpp"

#include "tulondo/ink/raster.hpp"
#include "tulondo/ink/trace.hpp"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace tulondo::ink;
  auto loaded = Font::load({data, size});
  if (!std::holds_alternative<Font>(loaded))
    return 0;
  const Font &font = std::get<Font>(loaded);
  for (char16_t cp : fuzzing::kCodePoints) {
    const std::u16string one(1, cp);
    (void)font.has_glyph(cp);
    (void)font.packed_glyph_mask(one);
  }
  (void)font.glyph_mask(u"\uE400");
  (void)font.glyph_mask(u"\uE401\uE030");
  (void)font.packed_glyph_mask(u"\uE400\uE600");
  (void)font.text_raster(u"\uE405", kTraceSide, kGuidePlacement);
  return 0;
}
