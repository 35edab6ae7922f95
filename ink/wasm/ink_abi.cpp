// The C interface of the handwriting recogniser inside the page's WebAssembly module, linked
// beside the script engine's (script/wasm/abi.cpp) into the same module.
//
// The model is built once from the font bytes the page already loaded: the page asks for a byte
// buffer (tl_ink_font_buffer), copies the font into it and calls tl_ink_build_model. Strokes
// cross the boundary once per recognition, as doubles in the stroke buffer (tl_ink_stroke_buffer):
//
//   per stroke: point count n, startT, endT, then n pairs x, y
//
// and the answer comes back as doubles in the result buffer (tl_ink_results):
//
//   per syllable: spaceBefore (0 or 1), ranked count k, then k pairs candidate index, score
//
// Candidate indices refer to the candidate list (tl_recogniser_candidates), which is the model's.
// A call may grow the memory; the page re-reads the pointers after every call.

#include "ink_abi.hpp"

#include <tulondo/ink/recogniser.hpp>

#include <emscripten/emscripten.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace tulondo::ink;

std::optional<Model> g_model;
std::string g_error;
std::vector<std::uint8_t> g_font;
std::vector<double> g_strokes;
std::vector<double> g_results;
std::vector<Stroke> g_decoded;

// Reads the packed strokes; false when the counts run past what the page wrote.
bool decode_strokes(std::size_t len) {
  g_decoded.clear();
  if (len > g_strokes.size())
    return false;
  std::size_t at = 0;
  while (at < len) {
    if (len - at < 3)
      return false;
    const double count = g_strokes[at];
    if (!(count >= 0) || count > static_cast<double>((len - at - 3) / 2))
      return false;
    const std::size_t n = static_cast<std::size_t>(count);
    std::vector<Point> points(n);
    for (std::size_t i = 0; i < n; ++i)
      points[i] = {g_strokes[at + 3 + 2 * i], g_strokes[at + 4 + 2 * i]};
    g_decoded.push_back(make_stroke(std::move(points), g_strokes[at + 1], g_strokes[at + 2]));
    at += 3 + 2 * n;
  }
  return true;
}

} // namespace

const tulondo::ink::Model *tulondo::ink::page_model() {
  return g_model ? &*g_model : nullptr;
}

extern "C" {

EMSCRIPTEN_KEEPALIVE std::uint8_t *tl_ink_font_buffer(std::uint32_t bytes) {
  g_font.assign(bytes, 0);
  return g_font.data();
}

// Builds the model from the font buffer; answers the candidate count, or 0 with the reason in
// tl_ink_error. The font buffer is released either way.
EMSCRIPTEN_KEEPALIVE std::uint32_t tl_ink_build_model() {
  auto built = build_model(g_font);
  std::vector<std::uint8_t>().swap(g_font);
  if (auto *error = std::get_if<FontError>(&built)) {
    g_error = error->reason;
    return 0;
  }
  g_error.clear();
  g_model = std::move(std::get<Model>(built));
  return static_cast<std::uint32_t>(g_model->candidates.size());
}

// The alpha bytes (120 × 120) of one candidate's glyph mask, drawn from the font in the font
// buffer, which is kept; null when the bytes are not a usable font or there is no such
// candidate. For benchmarks and tests that compare other implementations with ours.
EMSCRIPTEN_KEEPALIVE const std::uint8_t *tl_ink_glyph_alpha(std::uint32_t candidate) {
  static AlphaMask alpha;
  const auto candidates = tulondo::recogniser_candidates();
  auto font = Font::load(g_font);
  if (candidate >= candidates.size() || !std::holds_alternative<Font>(font))
    return nullptr;
  alpha = std::get<Font>(font).glyph_mask(candidates[candidate].glyph);
  return alpha.data();
}

EMSCRIPTEN_KEEPALIVE const char *tl_ink_error() {
  return g_error.data();
}
EMSCRIPTEN_KEEPALIVE std::uint32_t tl_ink_error_length() {
  return static_cast<std::uint32_t>(g_error.size());
}

// A buffer of at least `doubles` numbers for the packed strokes.
EMSCRIPTEN_KEEPALIVE double *tl_ink_stroke_buffer(std::uint32_t doubles) {
  if (g_strokes.size() < doubles)
    g_strokes.resize(doubles);
  return g_strokes.data();
}

EMSCRIPTEN_KEEPALIVE const double *tl_ink_results() {
  return g_results.data();
}

// Recognises the first `len` numbers of the stroke buffer. Answers the syllable count, or -1
// when there is no model yet or the strokes are malformed.
EMSCRIPTEN_KEEPALIVE std::int32_t tl_ink_recognise(std::uint32_t len, double pause_ms,
                                                   double x_gap_px, double word_pause_ms,
                                                   double word_gap_px) {
  g_results.clear();
  if (!g_model || !decode_strokes(len))
    return -1;
  const GroupingParams params{pause_ms, x_gap_px, word_pause_ms, word_gap_px};
  const auto syllables = recognise(*g_model, g_decoded, params);
  for (const RecognisedSyllable &s : syllables) {
    g_results.push_back(s.space_before ? 1 : 0);
    g_results.push_back(static_cast<double>(s.ranked.size()));
    for (const Ranked &r : s.ranked) {
      g_results.push_back(static_cast<double>(r.candidate));
      g_results.push_back(r.score);
    }
  }
  return static_cast<std::int32_t>(syllables.size());
}

} // extern "C"
