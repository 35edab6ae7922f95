// The whole note reader under fuzzing: the input as an archive (container, unpacking, points
// entries, pages and recognition) and the input as one points entry on its own, so that the
// entry reader is reached without first matching a CRC-32.
#include "tulondo/notes/note.hpp"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

const tulondo::ink::Model &model() {
  static const tulondo::ink::Model m = [] {
    std::ifstream in(TULONDO_FONT_PATH, std::ios::binary);
    const std::string font{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    auto built = tulondo::ink::build_model(
        {reinterpret_cast<const std::uint8_t *>(font.data()), font.size()});
    if (!std::holds_alternative<tulondo::ink::Model>(built)) {
      std::fprintf(stderr, "note fuzzer: cannot build the model from %s\n", TULONDO_FONT_PATH);
      std::abort();
    }
    return std::move(std::get<tulondo::ink::Model>(built));
  }();
  return m;
}

// Small caps keep every run quick; the caps themselves are what is being tested.
constexpr tulondo::notes::ReadLimits kLimits{8u << 20, 1u << 16};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace tulondo::notes;
  const std::span<const std::uint8_t> bytes(data, size);
  auto pages = read_note(bytes, model(), kLimits);
  if (auto *read = std::get_if<std::vector<NotePage>>(&pages))
    (void)import_text(*read);
  else
    (void)std::get<NoteError>(pages).describe();

  std::uint64_t points_left = kLimits.points;
  auto entry = read_points_entry("input#points", bytes, points_left);
  if (auto *e = std::get_if<PointsEntry>(&entry)) {
    std::vector<PointsEntry> entries;
    entries.push_back(std::move(*e));
    (void)pages_of(std::move(entries), model());
  }
  return 0;
}
