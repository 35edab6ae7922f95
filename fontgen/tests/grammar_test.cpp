// The stroke grammar: what each spelling is read as, where a candidate's strokes sit, and the
// outlines the pen leaves.
#include "grammar.hpp"
#include "outline.hpp"

#include "tulondo/recogniser.hpp"
#include "tulondo/syllables.hpp"

#include <clipper.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace tulondo::fontgen {
namespace {

TEST(Grammar, DrawsEveryMappedCodePoint) {
  std::vector<char32_t> cps = font_code_points();
  EXPECT_EQ(cps.size(), 985u);
  for (char32_t cp : cps) {
    std::optional<Drawing> d = draw_code_point(cp);
    ASSERT_TRUE(d) << std::hex << unsigned(cp);
    if (cp != U' ') {
      EXPECT_FALSE(d->strokes.empty()) << std::hex << unsigned(cp);
    }
  }
  EXPECT_FALSE(draw_code_point(0xE5C9));
  EXPECT_FALSE(draw_code_point(U'H'));
}

// The recogniser sets a glyph at 108 px with the advance centred and the em middle (541 units
// above the baseline) on the mask's middle, and scales a drawing's centre lines to 86.4 px: a
// candidate is compared with its own strokes at the same size only if its centre lines are
// 1640 units high, centred there, and its advance does not make the recogniser shrink it.
TEST(Grammar, CandidatesFillTheRecognisersBlock) {
  for (const Candidate &c : recogniser_candidates()) {
    Drawing d = draw_text(c.glyph);
    Box b = bounds(d.strokes);
    EXPECT_NEAR(std::max(b.width(), b.height()), 1640, 1) << c.latin;
    EXPECT_NEAR(b.mid_y(), 541, 1) << c.latin;
    EXPECT_NEAR(b.mid_x(), d.advance / 2.0, 1) << c.latin;
    EXPECT_LE(d.advance, 1775) << c.latin;
  }
}

// A hand writes a syllable left to right, and the recogniser joins each stroke to the syllable
// only when it starts at most 30 px right of the strokes before it. Every syllable's parts, taken
// leftmost first, must stay close enough for that when written 160 px tall (1640 units), with a
// fifth of the 30 px left for a hand's slant and wobble: 24 px, 246 units between centre lines.
// The glyph pieces that step 7 of composition joins count as one syllable too.
TEST(Grammar, SyllablePartsStayCloseEnoughToGroup) {
  constexpr double kWidestGap = 24.0 * 1640 / 160;
  std::vector<std::u16string> texts;
  for (char32_t cp : font_code_points())
    if (spelling_of(cp))
      texts.push_back(std::u16string(1, static_cast<char16_t>(cp)));
  for (const char16_t *pieces : {u"-C", u"-c", u"X+", u"x+", u"_Q", u"_q"})
    texts.push_back(pieces);
  for (const std::u16string &text : texts) {
    std::vector<Stroke> strokes = draw_text(text).strokes;
    std::sort(strokes.begin(), strokes.end(),
              [](const Stroke &a, const Stroke &b) { return bounds({a}).x0 < bounds({b}).x0; });
    double right = bounds({strokes.at(0)}).x1;
    for (const Stroke &s : strokes) {
      const Box b = bounds({s});
      EXPECT_LE(b.x0 - right, kWidestGap) << std::hex << unsigned(text[0]) << " " << text.size();
      right = std::max(right, b.x1);
    }
  }
}

// Neighbouring glyphs never touch: every outline stays within its advance, and within the em box
// vertically (the nasal mark alone hangs over the glyph before it, by design).
TEST(Grammar, InkStaysWithinTheAdvanceAndTheEm) {
  for (char32_t cp : font_code_points()) {
    if (cp == U' ' || cp == kNasalMark)
      continue;
    Drawing d = *draw_code_point(cp);
    Box b = bounds(d.strokes);
    const double r = kPenWidth / 2;
    EXPECT_GE(b.x0 - r, 1) << std::hex << unsigned(cp);
    EXPECT_LE(b.x1 + r, d.advance - 1) << std::hex << unsigned(cp);
    EXPECT_GE(b.y0 - r, kDescender) << std::hex << unsigned(cp);
    EXPECT_LE(b.y1 + r, kAscender) << std::hex << unsigned(cp);
  }
}

// Outlines never overlap and are wound as TrueType fills them: the area of their non-zero union
// equals the sum of their signed areas (ink clockwise counts positive here).
TEST(Outline, ContoursAreDisjointAndClockwise) {
  for (char32_t cp : font_code_points()) {
    if (cp == U' ')
      continue;
    std::vector<Contour> contours = outline_strokes(draw_code_point(cp)->strokes, kPenWidth);
    double signed_sum = 0;
    ClipperLib::Paths paths;
    for (const Contour &c : contours) {
      signed_sum -= signed_area(c);
      ClipperLib::Path p;
      for (const OutlinePoint &q : c)
        p.push_back({q.x, q.y});
      paths.push_back(p);
      for (size_t i = 0; i < c.size(); ++i)
        ASSERT_NE(c[i], c[(i + 1) % c.size()])
            << "repeated point in U+" << std::hex << unsigned(cp);
    }
    ClipperLib::Clipper clip;
    clip.AddPaths(paths, ClipperLib::ptSubject, true);
    ClipperLib::Paths merged;
    clip.Execute(ClipperLib::ctUnion, merged, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    double union_area = 0;
    for (const auto &p : merged)
      union_area += ClipperLib::Area(p);
    EXPECT_GT(signed_sum, 0) << std::hex << unsigned(cp);
    EXPECT_NEAR(union_area, signed_sum, 1e-6 * signed_sum + 1) << std::hex << unsigned(cp);
  }
}

} // namespace
} // namespace tulondo::fontgen
