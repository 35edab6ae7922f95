// The handwriting recogniser: template matching of a syllable's strokes against a mask of every
// candidate glyph, and the splitting of a drawing into syllables and words.
#pragma once

#include "tulondo/ink/raster.hpp"
#include "tulondo/recogniser.hpp"

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace tulondo::ink {

// The candidate list with one packed glyph mask per candidate, in the same order.
struct Model {
  std::vector<Candidate> candidates;
  std::vector<PackedMask> masks;
};

// Every candidate drawn with the font; fails when the bytes are not a usable font or the font
// lacks a candidate's glyph or draws it without ink.
std::variant<Model, FontError> build_model(std::span<const std::uint8_t> font_bytes);
// The same from a font already read.
std::variant<Model, FontError> build_model(const Font &font);

// 0 to 100: the share of the glyph the drawing covers weighs 0.6, the share of the drawing that
// lies on the glyph 0.4. 0 when either mask holds no ink.
double overlap_score(const PackedMask &glyph, const PackedMask &ink);

inline constexpr std::size_t kRanked = 5;

struct Ranked {
  std::size_t candidate; // index into the model's candidate list
  double score;
};

// The five best candidates for one syllable's strokes, best first; equal scores keep the order
// of the candidate list.
std::vector<Ranked> rank(const Model &model, std::span<const Stroke> strokes);
std::vector<Ranked> rank(const Model &model, const PackedMask &ink);

struct GroupingParams {
  double pause_ms = 650;       // longest pause between strokes of one syllable
  double x_gap_px = 30;        // widest gap between a stroke and its syllable so far
  double word_pause_ms = 1500; // a longer pause before a syllable starts a word
  double word_gap_px = 85;     // a wider gap before a syllable starts a word
  // The widest gap grows with the writing: a stroke also joins across a gap of up to this share
  // of the height of the syllable it would make (never more than word_gap_px). Inside a
  // syllable written large the gaps between its strokes are large too.
  double x_gap_share = 0.25;
};

// Strokes [first, first + count) of the drawing, in drawing order.
struct StrokeGroup {
  std::size_t first = 0;
  std::size_t count = 0;
  double max_x = 0; // greatest right edge of its strokes
};

std::vector<StrokeGroup> group_strokes(std::span<const Stroke> strokes,
                                       const GroupingParams &params = {});

// Whether group i starts a new word; never for the first.
bool word_break(std::span<const Stroke> strokes, std::span<const StrokeGroup> groups, std::size_t i,
                const GroupingParams &params = {});

struct RecognisedSyllable {
  std::vector<Ranked> ranked;
  std::size_t pick = 0;
  bool space_before = false;
};

// Recognises the strokes syllable by syllable, handing each to `take` in order as soon as it is
// made: what recognise() gives, without holding all of it at once.
void recognise_each(const Model &model, std::span<const Stroke> strokes,
                    const GroupingParams &params,
                    const std::function<void(const RecognisedSyllable &)> &take);

// Points that are not drawable (is_drawable) are dropped, and strokes left without points draw
// nothing and are left out before grouping: a drawing with nothing left gives no syllables.
std::vector<RecognisedSyllable> recognise(const Model &model, std::span<const Stroke> strokes,
                                          const GroupingParams &params = {});

// The picked spellings, a space before each syllable that starts a word.
std::string result_text(const Model &model, std::span<const RecognisedSyllable> syllables);

} // namespace tulondo::ink
