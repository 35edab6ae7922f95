#include "font.hpp"

#include "grammar.hpp"

#include <cstdio>
#include <stdexcept>

namespace tulondo::fontgen {

FontSource mandombe_single_source() {
  FontSource src;
  src.family = kFamily;
  src.version = "0.8.0";
  // The font is free under the SIL Open Font License 1.1 (fontgen/OFL.txt), and says so itself,
  // so that a copy found on its own still carries its terms.
  src.copyright = kCopyright;
  src.license = kLicense;
  src.license_url = kLicenseUrl;
  src.metrics = {kUnitsPerEm, kAscender, kDescender, kLineGap};
  auto add = [&](const Drawing &d) {
    src.glyphs.push_back({outline_strokes(d.strokes, kPenWidth), d.advance});
  };
  add(draw_notdef());
  for (char32_t cp : font_code_points()) {
    std::optional<Drawing> d = draw_code_point(cp);
    if (!d) {
      char what[64];
      std::snprintf(what, sizeof what, "the grammar has no drawing for U+%04X",
                    static_cast<unsigned>(cp));
      throw std::logic_error(what);
    }
    src.cmap.push_back({cp, static_cast<std::uint16_t>(src.glyphs.size())});
    add(*d);
  }
  return src;
}

std::vector<std::uint8_t> mandombe_single() {
  return build_font(mandombe_single_source());
}

} // namespace tulondo::fontgen
