// The C interface of the handwriting recogniser inside the page's WebAssembly module, linked
// beside the script engine's (script/wasm/abi.cpp) into the same module.
//
// The model is the one built when the page handed over the font (tl_load_font, font_abi.cpp).
// Strokes cross the boundary once per recognition, as doubles in the number input (tl_doubles,
// script/wasm/boundary.cpp):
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

#include "../../script/wasm/boundary.hpp"

#include <tulondo/ink/recogniser.hpp>

#include <emscripten/emscripten.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace tulondo::ink;

std::vector<double> g_results;
std::vector<Stroke> g_decoded;

// Reads the packed strokes; false when the counts run past what the page wrote.
bool decode_strokes(std::uint32_t len) {
  g_decoded.clear();
  const auto input = tulondo::wasm::input_doubles(len);
  if (!input)
    return false;
  const std::span<const double> packed = *input;
  std::size_t at = 0;
  while (at < len) {
    if (len - at < 3)
      return false;
    const double count = packed[at];
    if (!(count >= 0) || count > static_cast<double>((len - at - 3) / 2))
      return false;
    const std::size_t n = static_cast<std::size_t>(count);
    std::vector<Point> points(n);
    for (std::size_t i = 0; i < n; ++i)
      points[i] = {packed[at + 3 + 2 * i], packed[at + 4 + 2 * i]};
    g_decoded.push_back(make_stroke(std::move(points), packed[at + 1], packed[at + 2]));
    at += 3 + 2 * n;
  }
  return true;
}

} // namespace

extern "C" {

// The alpha bytes (120 × 120) of one candidate's glyph mask, drawn from the loaded font; null
// before the font is loaded or when there is no such candidate. For benchmarks that compare
// other implementations with ours.
EMSCRIPTEN_KEEPALIVE const std::uint8_t *tl_ink_glyph_alpha(std::uint32_t candidate) {
  static AlphaMask alpha;
  const Font *font = page_font();
  const Model *model = page_model();
  if (!font || !model || candidate >= model->candidates.size())
    return nullptr;
  alpha = font->glyph_mask(model->candidates[candidate].glyph);
  return alpha.data();
}

EMSCRIPTEN_KEEPALIVE const double *tl_ink_results() {
  return g_results.data();
}

// Recognises the first `len` numbers of the number input. Answers the syllable count, or -1
// when there is no model yet or the strokes are malformed.
EMSCRIPTEN_KEEPALIVE std::int32_t tl_ink_recognise(std::uint32_t len, double pause_ms,
                                                   double x_gap_px, double word_pause_ms,
                                                   double word_gap_px) {
  g_results.clear();
  const Model *model = page_model();
  if (!model || !decode_strokes(len))
    return -1;
  const GroupingParams params{pause_ms, x_gap_px, word_pause_ms, word_gap_px};
  const auto syllables = recognise(*model, g_decoded, params);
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
