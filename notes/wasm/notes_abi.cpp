// The C interface of the tablet note reader inside the page's WebAssembly module, beside the
// recogniser's (ink/wasm/ink_abi.cpp), whose model it recognises with.
//
// The page copies the file into the byte input (tl_bytes, script/wasm/boundary.cpp) and calls
// tl_note_read. The pages come back as four numbers each in tl_note_pages:
//
//   start and length of the page UUID, start and length of the page's text
//
// counted in bytes of tl_note_bytes (the UUID as it stands in the file, the text ASCII). A call
// may grow the memory; the page re-reads the pointers after every call.

#include "../../ink/wasm/ink_abi.hpp"
#include "../../script/wasm/boundary.hpp"

#include <tulondo/notes/note.hpp>

#include <emscripten/emscripten.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace tulondo::notes;

std::vector<std::uint32_t> g_pages;
std::string g_bytes;

std::int32_t failed(std::string reason) {
  tulondo::wasm::release_bytes();
  tulondo::wasm::set_error(std::move(reason));
  return -1;
}

} // namespace

extern "C" {

// Reads and recognises the file in the byte input; answers the page count, or -1 with the reason
// in tl_error (no model yet, or what is wrong with the file). The byte input is released either
// way.
EMSCRIPTEN_KEEPALIVE std::int32_t tl_note_read() {
  g_pages.clear();
  g_bytes.clear();
  const tulondo::ink::Model *model = tulondo::ink::page_model();
  if (!model)
    return failed("the recogniser model is not built yet");
  auto read = read_note(tulondo::wasm::input_bytes(), *model);
  tulondo::wasm::release_bytes();
  if (auto *error = std::get_if<NoteError>(&read))
    return failed(error->describe());
  tulondo::wasm::clear_error();
  for (const NotePage &page : std::get<std::vector<NotePage>>(read)) {
    for (const std::string *s : {&page.page_uuid, &page.text}) {
      g_pages.push_back(static_cast<std::uint32_t>(g_bytes.size()));
      g_pages.push_back(static_cast<std::uint32_t>(s->size()));
      g_bytes += *s;
    }
  }
  return static_cast<std::int32_t>(g_pages.size() / 4);
}

// The points entries of the file in the byte input read without recognising them, for
// benchmarks: answers the number of strokes, or -1 with the reason in tl_error. The byte input
// is released either way.
EMSCRIPTEN_KEEPALIVE std::int32_t tl_note_count_strokes() {
  auto read = read_points_entries(tulondo::wasm::input_bytes());
  tulondo::wasm::release_bytes();
  if (auto *error = std::get_if<NoteError>(&read))
    return failed(error->describe());
  tulondo::wasm::clear_error();
  std::size_t strokes = 0;
  for (const PointsEntry &e : std::get<std::vector<PointsEntry>>(read))
    strokes += e.strokes.size();
  return static_cast<std::int32_t>(strokes);
}

EMSCRIPTEN_KEEPALIVE const std::uint32_t *tl_note_pages() {
  return g_pages.data();
}
EMSCRIPTEN_KEEPALIVE const char *tl_note_bytes() {
  return g_bytes.data();
}

} // extern "C"
