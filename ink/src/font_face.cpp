// Loading a font: every table it holds is checked against its table directory before
// stb_truetype reads any of it.
#include "font_face.hpp"

#include <memory>

namespace tulondo::ink {

Font::Font(std::unique_ptr<Face> face) : face_(std::move(face)) {}
Font::Font(Font &&) noexcept = default;
Font &Font::operator=(Font &&) noexcept = default;
Font::~Font() = default;

std::variant<Font, FontError> Font::load(std::span<const std::uint8_t> bytes) {
  // Every table and glyph stb_truetype will read is checked first; it reads the character map
  // never, the glyph ids it is given come from ours.
  // The copy that stays is the one checked, as the character map points into it.
  auto face = std::make_unique<Face>();
  face->bytes.assign(bytes.begin(), bytes.end());
  auto checked = font::check_font(face->bytes);
  if (auto *error = std::get_if<FontError>(&checked))
    return *error;
  const font::CheckedFont &tables = std::get<font::CheckedFont>(checked);
  if (!stbtt_InitFont(&face->info, face->bytes.data(), 0))
    return FontError{"the font's tables cannot be read"};
  face->cmap = tables.cmap;
  face->units_per_em = tables.head.units_per_em;
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&face->info, &ascent, &descent, &gap);
  face->em_middle = (ascent + descent) / 2.0;
  return Font(std::move(face));
}

bool Font::has_glyph(char32_t cp) const {
  return face_->cmap.glyph_of(cp) != 0;
}

} // namespace tulondo::ink
