// Draws the application icons from the Mandombe glyph of the syllable `tu` ("tulondo"): the glyph
// in paper colour on the dark theme colour, as 192 and 512 pixel squares, and a maskable 512 pixel
// square whose glyph stays inside the central safe circle that launchers keep when they crop.
//
// usage: make_icons FONT.ttf OUTDIR
#include <ft2build.h>
#include FT_FREETYPE_H
#include <zlib.h>

#include <tulondo/transliterate.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Rgb {
  std::uint8_t r, g, b;
};
constexpr Rgb kBackground{0x17, 0x13, 0x0e};
constexpr Rgb kGlyph{0xf4, 0xf1, 0xeb};

struct Image {
  int size;
  std::vector<std::uint8_t> rgb; // size * size * 3
};

// Big-endian helpers and one PNG chunk: length, type, data, CRC over type and data
// (https://www.w3.org/TR/png/#5Chunk-layout).
void put_u32(std::string &out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xff));
}

void put_chunk(std::string &out, const char *type, const std::string &data) {
  put_u32(out, static_cast<std::uint32_t>(data.size()));
  std::string body(type, 4);
  body += data;
  out += body;
  put_u32(out, static_cast<std::uint32_t>(
                   crc32(0, reinterpret_cast<const Bytef *>(body.data()), static_cast<uInt>(body.size()))));
}

bool write_png(const Image &img, const std::string &path) {
  std::string raw;
  raw.reserve(static_cast<size_t>(img.size) * (img.size * 3 + 1));
  for (int y = 0; y < img.size; ++y) {
    raw.push_back(0); // filter type None
    raw.append(reinterpret_cast<const char *>(&img.rgb[static_cast<size_t>(y) * img.size * 3]),
               static_cast<size_t>(img.size) * 3);
  }
  uLongf packed_len = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(packed_len, '\0');
  if (compress2(reinterpret_cast<Bytef *>(packed.data()), &packed_len,
                reinterpret_cast<const Bytef *>(raw.data()), static_cast<uLong>(raw.size()),
                9) != Z_OK)
    return false;
  packed.resize(packed_len);

  std::string png("\x89PNG\r\n\x1a\n", 8);
  std::string ihdr;
  put_u32(ihdr, static_cast<std::uint32_t>(img.size));
  put_u32(ihdr, static_cast<std::uint32_t>(img.size));
  ihdr += std::string{8, 2, 0, 0, 0}; // 8 bits per sample, truecolour, deflate, no filter set, no interlace
  put_chunk(png, "IHDR", ihdr);
  put_chunk(png, "IDAT", packed);
  put_chunk(png, "IEND", "");
  std::ofstream file(path, std::ios::binary);
  file.write(png.data(), static_cast<std::streamsize>(png.size()));
  return static_cast<bool>(file);
}

// Renders the glyph so that its larger side is `extent` pixels and centres its ink in the square.
bool draw_icon(FT_Face face, FT_UInt glyph, int size, double extent_fraction, Image &img) {
  img.size = size;
  img.rgb.assign(static_cast<size_t>(size) * size * 3, 0);
  for (size_t i = 0; i < img.rgb.size(); i += 3) {
    img.rgb[i] = kBackground.r;
    img.rgb[i + 1] = kBackground.g;
    img.rgb[i + 2] = kBackground.b;
  }
  // First pass at a nominal size measures the ink box, the second renders at the scaled size.
  int pixels = size;
  for (int pass = 0; pass < 2; ++pass) {
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels)) != 0) return false;
    if (FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT) != 0) return false;
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return false;
    const FT_Bitmap &bm = face->glyph->bitmap;
    const int larger = static_cast<int>(std::max(bm.width, bm.rows));
    if (larger == 0) return false;
    if (pass == 0) {
      pixels = std::max(1, static_cast<int>(pixels * extent_fraction * size / larger));
      continue;
    }
    const int left = (size - static_cast<int>(bm.width)) / 2;
    const int top = (size - static_cast<int>(bm.rows)) / 2;
    for (unsigned y = 0; y < bm.rows; ++y) {
      for (unsigned x = 0; x < bm.width; ++x) {
        const int px = left + static_cast<int>(x), py = top + static_cast<int>(y);
        if (px < 0 || py < 0 || px >= size || py >= size) continue;
        const unsigned a = bm.buffer[y * static_cast<unsigned>(bm.pitch) + x];
        std::uint8_t *p = &img.rgb[(static_cast<size_t>(py) * size + px) * 3];
        const auto mix = [a](std::uint8_t bg, std::uint8_t fg) {
          return static_cast<std::uint8_t>((bg * (255 - a) + fg * a + 127) / 255);
        };
        p[0] = mix(p[0], kGlyph.r);
        p[1] = mix(p[1], kGlyph.g);
        p[2] = mix(p[2], kGlyph.b);
      }
    }
  }
  return true;
}

} // namespace

int main(int argc, char **argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s FONT.ttf OUTDIR\n", argv[0]);
    return 2;
  }
  const std::u16string glyph_text = tulondo::mandombe_text(u"tu");
  if (glyph_text.size() != 1) {
    std::fprintf(stderr, "make_icons: 'tu' did not convert to a single zita\n");
    return 1;
  }
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  if (FT_Init_FreeType(&lib) != 0 || FT_New_Face(lib, argv[1], 0, &face) != 0) {
    std::fprintf(stderr, "make_icons: cannot open the font %s\n", argv[1]);
    return 1;
  }
  const FT_UInt glyph = FT_Get_Char_Index(face, glyph_text[0]);
  if (glyph == 0) {
    std::fprintf(stderr, "make_icons: the font has no glyph for U+%04X\n",
                 static_cast<unsigned>(glyph_text[0]));
    return 1;
  }
  struct Spec {
    const char *name;
    int size;
    double extent; // the glyph's larger side as a fraction of the icon
  };
  // The maskable icon keeps the glyph inside the central 80 % circle launchers never crop.
  constexpr std::array<Spec, 3> specs{{{"icon-192.png", 192, 0.62},
                                       {"icon-512.png", 512, 0.62},
                                       {"icon-maskable-512.png", 512, 0.48}}};
  int status = 0;
  for (const Spec &s : specs) {
    Image img;
    const std::string path = std::string(argv[2]) + "/" + s.name;
    if (!draw_icon(face, glyph, s.size, s.extent, img) || !write_png(img, path)) {
      std::fprintf(stderr, "make_icons: could not write %s\n", path.c_str());
      status = 1;
    }
  }
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
  return status;
}
