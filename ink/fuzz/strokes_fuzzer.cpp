// The stroke reader and the recogniser under fuzzing: the input is stroke JSON as the command
// line takes it. What reads is recognised with the shipped font's model and drawn as the whole
// ink mask too, so that any coordinate the reader lets through reaches both rasterisers.
#include "tulondo/ink/json.hpp"
#include "tulondo/ink/recogniser.hpp"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace {

const tulondo::ink::Model &model() {
  static const tulondo::ink::Model m = [] {
    std::ifstream in(TULONDO_FONT_PATH, std::ios::binary);
    const std::string font{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    auto built = tulondo::ink::build_model(
        {reinterpret_cast<const std::uint8_t *>(font.data()), font.size()});
    if (!std::holds_alternative<tulondo::ink::Model>(built)) {
      std::fprintf(stderr, "strokes fuzzer: cannot build the model from %s\n", TULONDO_FONT_PATH);
      std::abort();
    }
    return std::move(std::get<tulondo::ink::Model>(built));
  }();
  return m;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace tulondo::ink;
  auto read = strokes_from_json(std::string_view(reinterpret_cast<const char *>(data), size));
  if (auto *bad = std::get_if<JsonError>(&read)) {
    (void)bad->describe();
    return 0;
  }
  const auto &strokes = std::get<std::vector<Stroke>>(read);
  (void)result_text(model(), recognise(model(), strokes));
  (void)ink_mask(strokes);
  return 0;
}
