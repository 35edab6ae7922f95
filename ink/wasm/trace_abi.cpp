// The C interface of trace scoring inside the page's WebAssembly module, beside the
// recogniser's (ink_abi.cpp).
//
// The guide glyph is drawn from the font the page handed over once (tl_load_font,
// font_abi.cpp). For each Check the guide glyph's text goes into the text input (tl_input,
// script/wasm/boundary.cpp) and the strokes, as doubles, into the number input (tl_doubles):
//
//   per stroke: point count n, then n pairs x, y (surface units)
//
// and tl_trace_score answers; a result is read from tl_trace_result as four integers: cov,
// prec, score, pass (0 or 1). A call may grow the memory; the page re-reads the pointers after
// every call.

#include "ink_abi.hpp"

#include "../../script/wasm/boundary.hpp"

#include <tulondo/ink/trace.hpp>

#include <emscripten/emscripten.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace tulondo::ink;

std::array<std::int32_t, 4> g_result{};

// Reads the packed strokes; none when the counts run past what the page wrote.
std::optional<std::vector<TraceStroke>> decode_strokes(std::uint32_t len) {
  const auto input = tulondo::wasm::input_doubles(len);
  if (!input)
    return std::nullopt;
  const std::span<const double> packed = *input;
  std::vector<TraceStroke> strokes;
  std::size_t at = 0;
  while (at < len) {
    const double count = packed[at];
    if (!(count >= 0) || count > static_cast<double>((len - at - 1) / 2))
      return std::nullopt;
    const std::size_t n = static_cast<std::size_t>(count);
    TraceStroke &stroke = strokes.emplace_back(n);
    for (std::size_t i = 0; i < n; ++i)
      stroke[i] = {packed[at + 1 + 2 * i], packed[at + 2 + 2 * i]};
    at += 1 + 2 * n;
  }
  return strokes;
}

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const std::int32_t *tl_trace_result() {
  return g_result.data();
}

// Scores the first `len` numbers of the number input against the first `glyph_units` units of
// the text input: 1 with the result in tl_trace_result, 0 when there is nothing to score (no
// stroke or no glyph sample set), -1 when no font is loaded or the strokes are malformed.
EMSCRIPTEN_KEEPALIVE std::int32_t tl_trace_score(std::uint32_t glyph_units, std::uint32_t len) {
  g_result = {};
  const std::u16string_view glyph = tulondo::wasm::input_units(glyph_units);
  const Font *font = page_font();
  if (!font || glyph.size() < glyph_units)
    return -1;
  const auto strokes = decode_strokes(len);
  if (!strokes)
    return -1;
  const auto score = score_trace(*font, glyph, *strokes);
  if (!score)
    return 0;
  g_result = {score->cov, score->prec, score->score, score->pass ? 1 : 0};
  return 1;
}

} // extern "C"
