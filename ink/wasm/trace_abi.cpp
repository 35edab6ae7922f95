// The C interface of trace scoring inside the page's WebAssembly module, beside the
// recogniser's (ink_abi.cpp).
//
// The font is read once from the bytes the page already loaded: the page asks for a byte buffer
// (tl_trace_font_buffer), copies the font into it and calls tl_trace_load_font. For each Check
// the guide glyph's text goes into tl_trace_glyph_buffer and the strokes, as doubles, into
// tl_trace_stroke_buffer:
//
//   per stroke: point count n, then n pairs x, y (surface units)
//
// and tl_trace_score answers; a result is read from tl_trace_result as four integers: cov,
// prec, score, pass (0 or 1). A call may grow the memory; the page re-reads the pointers after
// every call.

#include <tulondo/ink/trace.hpp>

#include <emscripten/emscripten.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace tulondo::ink;

std::optional<Font> g_font;
std::string g_error;
std::vector<std::uint8_t> g_font_bytes;
std::u16string g_glyph;
std::vector<double> g_strokes;
std::array<std::int32_t, 4> g_result{};

// Reads the packed strokes; none when the counts run past what the page wrote.
std::optional<std::vector<TraceStroke>> decode_strokes(std::size_t len) {
  if (len > g_strokes.size())
    return std::nullopt;
  std::vector<TraceStroke> strokes;
  std::size_t at = 0;
  while (at < len) {
    const double count = g_strokes[at];
    if (!(count >= 0) || count > static_cast<double>((len - at - 1) / 2))
      return std::nullopt;
    const std::size_t n = static_cast<std::size_t>(count);
    TraceStroke &stroke = strokes.emplace_back(n);
    for (std::size_t i = 0; i < n; ++i)
      stroke[i] = {g_strokes[at + 1 + 2 * i], g_strokes[at + 2 + 2 * i]};
    at += 1 + 2 * n;
  }
  return strokes;
}

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE std::uint8_t *tl_trace_font_buffer(std::uint32_t bytes) {
  g_font_bytes.assign(bytes, 0);
  return g_font_bytes.data();
}

// Reads the font in the font buffer (released either way); 1, or 0 with the reason in
// tl_trace_error.
EMSCRIPTEN_KEEPALIVE std::uint32_t tl_trace_load_font() {
  auto loaded = Font::load(g_font_bytes);
  std::vector<std::uint8_t>().swap(g_font_bytes);
  if (auto *error = std::get_if<FontError>(&loaded)) {
    g_error = error->reason;
    return 0;
  }
  g_error.clear();
  g_font = std::move(std::get<Font>(loaded));
  return 1;
}

EMSCRIPTEN_KEEPALIVE const char *tl_trace_error() {
  return g_error.data();
}
EMSCRIPTEN_KEEPALIVE std::uint32_t tl_trace_error_length() {
  return static_cast<std::uint32_t>(g_error.size());
}

// A buffer of `units` UTF-16 code units for the guide glyph's text.
EMSCRIPTEN_KEEPALIVE char16_t *tl_trace_glyph_buffer(std::uint32_t units) {
  // Never empty: the data of an empty buffer may be null.
  g_glyph.assign(units == 0 ? 1 : units, u'\0');
  return g_glyph.data();
}

// A buffer of at least `doubles` numbers for the packed strokes.
EMSCRIPTEN_KEEPALIVE double *tl_trace_stroke_buffer(std::uint32_t doubles) {
  if (g_strokes.size() < doubles)
    g_strokes.resize(doubles);
  return g_strokes.data();
}

EMSCRIPTEN_KEEPALIVE const std::int32_t *tl_trace_result() {
  return g_result.data();
}

// Scores the first `len` numbers of the stroke buffer against the first `glyph_units` units of
// the glyph buffer: 1 with the result in tl_trace_result, 0 when there is nothing to score (no
// stroke or no glyph sample set), -1 when no font is loaded or the strokes are malformed.
EMSCRIPTEN_KEEPALIVE std::int32_t tl_trace_score(std::uint32_t glyph_units, std::uint32_t len) {
  g_result = {};
  if (!g_font || glyph_units > g_glyph.size())
    return -1;
  const auto strokes = decode_strokes(len);
  if (!strokes)
    return -1;
  const auto score =
      score_trace(*g_font, std::u16string_view(g_glyph).substr(0, glyph_units), *strokes);
  if (!score)
    return 0;
  g_result = {score->cov, score->prec, score->score, score->pass ? 1 : 0};
  return 1;
}

} // extern "C"
