// The Mandombe font inside the executable, so that recognition works from any folder. The
// assembler includes the generated file's bytes as they are; the build passes its path.
#include "embedded_font.hpp"

extern "C" const unsigned char tulondo_embedded_font_begin[];
extern "C" const unsigned char tulondo_embedded_font_end[];

asm(".pushsection .rodata\n"
    ".balign 16\n"
    ".global tulondo_embedded_font_begin\n"
    "tulondo_embedded_font_begin:\n"
    ".incbin \"" TULONDO_EMBEDDED_FONT_PATH "\"\n"
    ".global tulondo_embedded_font_end\n"
    "tulondo_embedded_font_end:\n"
    ".popsection\n");

namespace tulondo::cli {

std::span<const std::uint8_t> embedded_font() {
  return {tulondo_embedded_font_begin, tulondo_embedded_font_end};
}

} // namespace tulondo::cli
