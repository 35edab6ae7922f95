// Trace practice: the guide glyph and the learner's strokes drawn into two 320 × 320 rasters,
// and the score of how well the strokes cover the glyph and stay on it.
#pragma once

#include "tulondo/ink/raster.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace tulondo::ink {

// The drawing surface is 320 × 320 units; scoring draws at one pixel a unit.
inline constexpr int kTraceSide = 320;
inline constexpr int kTracePixels = kTraceSide * kTraceSide;
inline constexpr double kTracePenWidth = 17;
// A score of at least this many percent passes,
inline constexpr int kTracePassScore = 65;
// when at least this many percent of what was drawn lies inside the glyph's lines. Covering is
// weighted 0.6, so colouring in the whole surface covers all of a glyph and scores
// 60 + 0.4 × the glyph's share of the surface: 65 to 70 for every practice glyph of the font, a
// pass on the score alone. Tracing along the lines keeps 60 % or more of the ink on them even a
// pen's half-width off; a scrawl over everything keeps under 25 %.
inline constexpr int kTraceInsideFloor = 50;

// The guide glyph's place on the surface: 240 px, shrunk when its advance is wider than 0.78 of
// the surface, centred on the surface's middle.
inline constexpr TextPlacement kGuidePlacement{240, 0.78 * kTraceSide, kTraceSide / 2.0,
                                               kTraceSide / 2.0};

// 8-bit coverage, row-major, y downwards.
using TraceRaster = std::vector<std::uint8_t>;

// One traced stroke: pointer positions in surface units, in drawing order.
using TraceStroke = std::vector<Point>;

struct TraceScore {
  int cov = 0;  // percent of the glyph's samples the strokes cover
  int prec = 0; // percent of the strokes' samples that lie on the glyph
  int score = 0; // 0.6 × cov + 0.4 × prec
  bool pass = false;
};

// The guide glyph in opaque black, as the surface shows it faintly.
TraceRaster guide_raster(const Font &font, std::u16string_view glyph);

// The strokes in opaque black, 17 units wide with round caps and joins; a stroke of one point
// is a dot. Points that are not finite numbers are left out.
TraceRaster stroke_raster(std::span<const TraceStroke> strokes);

// Compares the rasters over every second pixel (alpha above 40 is set). None when either raster
// has no sample set: there is nothing to score, and nothing may be counted.
std::optional<TraceScore> score_rasters(const TraceRaster &guide, const TraceRaster &strokes);

// score_rasters(guide_raster(font, glyph), stroke_raster(strokes)).
std::optional<TraceScore> score_trace(const Font &font, std::u16string_view glyph,
                                      std::span<const TraceStroke> strokes);

} // namespace tulondo::ink
