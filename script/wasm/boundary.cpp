// The input buffers and the error text at the edge of the page's WebAssembly module
// (boundary.hpp), and the calls that hand them to the page. The page asks for a buffer of the
// size it needs, writes into it through a typed-array view and then makes the call that reads
// it. A call may grow the wasm memory, which detaches the page's old views: the page re-reads
// the pointers after every call.

#include "boundary.hpp"

#include <emscripten/emscripten.h>

#include <utility>
#include <vector>

namespace {

std::vector<char16_t> g_units;
std::vector<std::uint8_t> g_bytes;
std::vector<double> g_doubles;
std::string g_error;

} // namespace

namespace tulondo::wasm {

std::u16string_view input_units(std::uint32_t len) {
  return {g_units.data(), len <= g_units.size() ? len : g_units.size()};
}

std::span<const std::uint8_t> input_bytes() {
  return g_bytes;
}

void release_bytes() {
  std::vector<std::uint8_t>().swap(g_bytes);
}

std::optional<std::span<const double>> input_doubles(std::uint32_t len) {
  if (len > g_doubles.size())
    return std::nullopt;
  return std::span<const double>(g_doubles.data(), len);
}

void set_error(std::string reason) {
  g_error = std::move(reason);
}

void clear_error() {
  g_error.clear();
}

} // namespace tulondo::wasm

extern "C" {

EMSCRIPTEN_KEEPALIVE std::uint32_t tl_max_text_units() {
  return tulondo::wasm::kMaxTextUnits;
}

// A buffer of at least `units` UTF-16 code units for the page to write its text into (reused,
// grown geometrically), or null for more than tl_max_text_units().
EMSCRIPTEN_KEEPALIVE char16_t *tl_input(std::uint32_t units) {
  if (!tulondo::wasm::fits(units)) {
    return nullptr;
  }
  // Never empty: the data of an empty buffer is null, which the page reads as a refusal.
  tulondo::wasm::reserve_for(g_units, units == 0 ? 1 : units);
  return g_units.data();
}

// A buffer of exactly `bytes` bytes for a file the page hands over (the font, a note); the call
// that reads it gives its memory back.
EMSCRIPTEN_KEEPALIVE std::uint8_t *tl_bytes(std::uint32_t bytes) {
  g_bytes.assign(bytes, 0);
  return g_bytes.data();
}

// A buffer of at least `doubles` numbers for packed strokes (reused, grown geometrically).
EMSCRIPTEN_KEEPALIVE double *tl_doubles(std::uint32_t doubles) {
  tulondo::wasm::reserve_for(g_doubles, doubles);
  return g_doubles.data();
}

// The reason the last refused call gave, as UTF-8 bytes.
EMSCRIPTEN_KEEPALIVE const char *tl_error() {
  return g_error.data();
}
EMSCRIPTEN_KEEPALIVE std::uint32_t tl_error_length() {
  return static_cast<std::uint32_t>(g_error.size());
}

} // extern "C"
