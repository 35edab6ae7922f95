// The Mandombe font inside the page's WebAssembly module, handed over once for everything that
// draws from it: the recogniser's glyph masks (ink_abi.cpp, and through them the note reader)
// and the trace guide (trace_abi.cpp). The page copies the bytes of the font it draws with into
// the byte input (tl_bytes, script/wasm/boundary.cpp) and calls tl_load_font.

#include "ink_abi.hpp"

#include "../../script/wasm/boundary.hpp"

#include <emscripten/emscripten.h>

#include <cstdint>
#include <optional>
#include <utility>
#include <variant>

namespace {

using namespace tulondo::ink;

std::optional<Font> g_font;
std::optional<Model> g_model;

} // namespace

const Font *tulondo::ink::page_font() {
  return g_font ? &*g_font : nullptr;
}

const Model *tulondo::ink::page_model() {
  return g_model ? &*g_model : nullptr;
}

extern "C" {

// Reads the font in the byte input and draws the recogniser's masks from it; answers the
// candidate count, or 0 with the reason in tl_error (not a usable font, or one that lacks a
// candidate's glyph), leaving a font read before in place. The byte input is released either
// way.
EMSCRIPTEN_KEEPALIVE std::uint32_t tl_load_font() {
  auto loaded = Font::load(tulondo::wasm::input_bytes());
  tulondo::wasm::release_bytes();
  if (auto *error = std::get_if<FontError>(&loaded)) {
    tulondo::wasm::set_error(error->reason);
    return 0;
  }
  auto built = build_model(std::get<Font>(loaded));
  if (auto *error = std::get_if<FontError>(&built)) {
    tulondo::wasm::set_error(error->reason);
    return 0;
  }
  tulondo::wasm::clear_error();
  g_font = std::move(std::get<Font>(loaded));
  g_model = std::move(std::get<Model>(built));
  return static_cast<std::uint32_t>(g_model->candidates.size());
}

} // extern "C"
