// fontgen: writes MandombeSingle.ttf, or the glyphs' centre-line strokes, or a specimen page.
#include "exports.hpp"
#include "font.hpp"

#include <cstdio>
#include <exception>
#include <fstream>
#include <string>
#include <string_view>

namespace {

int usage() {
  std::fprintf(stderr, "usage: fontgen OUT.ttf\n"
                       "       fontgen --strokes OUT.json\n"
                       "       fontgen --specimen OUT.html\n");
  return 2;
}

// Writes next to the target and renames, so that a failed run never leaves a truncated file where
// the build expects a font.
bool write_file(const std::string &path, const void *data, std::size_t size) {
  const std::string partial = path + ".partial";
  std::ofstream f(partial, std::ios::binary | std::ios::trunc);
  f.write(static_cast<const char *>(data), static_cast<std::streamsize>(size));
  f.close();
  if (!f || std::rename(partial.c_str(), path.c_str()) != 0) {
    std::fprintf(stderr, "fontgen: cannot write %s\n", path.c_str());
    std::remove(partial.c_str());
    return false;
  }
  return true;
}

} // namespace

int main(int argc, char **argv) {
  using namespace tulondo::fontgen;
  try {
    if (argc == 2 && argv[1][0] != '-') {
      std::vector<std::uint8_t> font = mandombe_single();
      return write_file(argv[1], font.data(), font.size()) ? 0 : 1;
    }
    if (argc == 3 && std::string_view(argv[1]) == "--strokes") {
      std::string json = strokes_json();
      return write_file(argv[2], json.data(), json.size()) ? 0 : 1;
    }
    if (argc == 3 && std::string_view(argv[1]) == "--specimen") {
      std::string html = specimen_html(mandombe_single());
      return write_file(argv[2], html.data(), html.size()) ? 0 : 1;
    }
  } catch (const std::exception &e) {
    std::fprintf(stderr, "fontgen: %s\n", e.what());
    return 1;
  }
  return usage();
}
