// The buffers at the edge of the page's WebAssembly module, shared by every part of its C
// interface (script/wasm, ink/wasm, notes/wasm): what the page hands over goes into one of three
// input buffers (text as UTF-16 code units, a file's bytes, strokes as doubles), and the reason
// of the last refusal comes back as one error text. boundary.cpp exports the calls that hand the
// buffers out; the C interfaces read their arguments through the functions below.
//
// The module is single-threaded, like the page that drives it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tulondo::wasm {

// The longest text, in UTF-16 code units, that the module takes (16 Mi, 32 MB of text): the
// buffers a text of that size needs stay well inside the 2 GB a 32-bit module can address.
inline constexpr std::uint32_t kMaxTextUnits = 1u << 24;

inline bool fits(std::uint32_t len) {
  return len <= kMaxTextUnits;
}

// Geometric growth with a floor, so that typing one more letter never reallocates. Sizes are
// bounded by kMaxTextUnits times a small factor, far below where doubling could overflow; the
// last step is cut to the need all the same.
template <typename Buffer> void reserve_for(Buffer &buffer, std::size_t needed) {
  if (buffer.size() >= needed) {
    return;
  }
  std::size_t size = buffer.size() < 4096 ? 4096 : buffer.size();
  while (size < needed) {
    size = size > needed / 2 ? needed : size * 2;
  }
  buffer.resize(size);
}

// The first `len` units of the text input (tl_input); a length beyond what was handed out is
// clamped to the buffer.
std::u16string_view input_units(std::uint32_t len);

// The whole byte input (tl_bytes), exactly as long as the page asked for.
std::span<const std::uint8_t> input_bytes();
// Gives the byte input's memory back, once what it held has been read.
void release_bytes();

// The first `len` numbers of the number input (tl_doubles), or none when that is more than was
// handed out.
std::optional<std::span<const double>> input_doubles(std::uint32_t len);

// The reason of a refusal, for the page to read from tl_error.
void set_error(std::string reason);
void clear_error();

} // namespace tulondo::wasm
