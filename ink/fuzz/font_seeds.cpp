// Writes the seed corpus of the font fuzzer, made from the shipped font: the font with only the
// outlines the fuzz target draws kept (so that a seed is a few kilobytes, not 300), and that
// small font in each of the shapes the checks know: 16-bit locations, one long metric, a
// composite outline, a character map of format 12.
//
//   font_seeds FONT FOLDER
#include "font_editor.hpp"
#include "font_fuzz_text.hpp"
#include "font_tables.hpp"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

using namespace tulondo::ink;
using namespace tulondo::ink::testing;

int main(int argc, char **argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: font_seeds FONT FOLDER\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const Bytes shipped{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  auto checked = font::check_font(shipped);
  if (!std::holds_alternative<font::CheckedFont>(checked)) {
    std::fprintf(stderr, "font_seeds: %s is not a usable font\n", argv[1]);
    return 1;
  }
  const font::CharacterMap &cmap = std::get<font::CheckedFont>(checked).cmap;
  std::vector<std::uint32_t> kept = {0};
  for (char16_t cp : fuzzing::kCodePoints)
    kept.push_back(static_cast<std::uint32_t>(cmap.glyph_of(cp)));

  FontEditor small(shipped);
  small.keep_only(kept).compact();

  FontEditor short_loca = small;
  short_loca.use_short_offsets().compact();

  FontEditor one_metric = small;
  {
    const Bytes hmtx = one_metric.table("hmtx");
    Bytes table(hmtx.begin(), hmtx.begin() + 4);
    for (std::uint16_t g = 1; g < one_metric.glyph_count(); ++g)
      push16(table, get16(hmtx, 4 * g + 2));
    one_metric.set16("hhea", 34, 1).replace_table("hmtx", table).compact();
  }

  // The second syllable drawn as the first and a numeral, the numeral moved and halved.
  FontEditor composite = small;
  {
    const std::int16_t box[4] = {-500, -500, 2500, 2000};
    composite
        .set_glyph(kept[2], composite_glyph(
                                {{static_cast<std::uint16_t>(kept[1])},
                                 {static_cast<std::uint16_t>(kept[4]), 300, -200, 0x0002, 0x2000}},
                                box))
        .compact();
  }

  FontEditor groups = small;
  {
    Bytes cmap12;
    for (std::uint16_t v : {0, 1, 3, 10})
      push16(cmap12, v);
    push32(cmap12, 12);
    Bytes sub;
    for (char32_t cp = 0xE000; cp <= 0xE7FF; ++cp) {
      if (const int g = cmap.glyph_of(cp)) {
        push32(sub, cp);
        push32(sub, cp);
        push32(sub, static_cast<std::uint32_t>(g));
      }
    }
    const auto n = static_cast<std::uint32_t>(sub.size() / 12);
    push16(cmap12, 12);
    push16(cmap12, 0);
    push32(cmap12, 16 + 12 * n);
    push32(cmap12, 0);
    push32(cmap12, n);
    cmap12.insert(cmap12.end(), sub.begin(), sub.end());
    groups.replace_table("cmap", cmap12).compact();
  }

  const std::string folder = argv[2];
  const struct {
    const char *name;
    const FontEditor &font;
  } seeds[] = {{"small.ttf", small},
               {"short-loca.ttf", short_loca},
               {"one-metric.ttf", one_metric},
               {"composite.ttf", composite},
               {"format12.ttf", groups}};
  for (const auto &s : seeds) {
    std::ofstream out(folder + "/" + s.name, std::ios::binary);
    out.write(reinterpret_cast<const char *>(s.font.bytes().data()),
              static_cast<std::streamsize>(s.font.bytes().size()));
    if (!out) {
      std::fprintf(stderr, "font_seeds: cannot write %s/%s\n", folder.c_str(), s.name);
      return 1;
    }
  }
  return 0;
}
