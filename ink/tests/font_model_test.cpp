// The recogniser on the generated font: loading (and refusing) font bytes, glyph placement by
// the font's metrics, and every candidate recognised from its own centre-line strokes.
#include "generated_font.hpp"
#include "tulondo/ink/recogniser.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace tulondo::ink {
namespace {

using namespace fixtures;

class GeneratedFont : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    auto built = build_model(font_bytes());
    if (auto *error = std::get_if<FontError>(&built))
      FAIL() << error->reason;
    model_ = new Model(std::move(std::get<Model>(built)));
  }
  static void TearDownTestSuite() {
    delete model_;
    model_ = nullptr;
  }
  static Model *model_;
};
Model *GeneratedFont::model_ = nullptr;

TEST(FontLoad, RefusesBytesThatAreNotAUsableFont) {
  const std::vector<std::uint8_t> real = font_bytes();
  ASSERT_GT(real.size(), 10000u);
  std::vector<std::uint8_t> bad_offset = real;
  // The first table record's offset (bytes 20..23) pointing far beyond the file.
  bad_offset[20] = 0x7F;
  std::vector<std::uint8_t> noise(4000);
  for (std::size_t i = 0; i < noise.size(); ++i)
    noise[i] = static_cast<std::uint8_t>(i * 7919 % 251);
  const std::vector<std::vector<std::uint8_t>> cases = {
      {},
      {0, 1, 0, 0},
      std::vector<std::uint8_t>(real.begin(), real.begin() + 11),
      std::vector<std::uint8_t>(real.begin(), real.begin() + 5000),
      bad_offset,
      noise};
  for (std::size_t i = 0; i < cases.size(); ++i) {
    auto loaded = Font::load(cases[i]);
    ASSERT_TRUE(std::holds_alternative<FontError>(loaded)) << "case " << i;
    EXPECT_FALSE(std::get<FontError>(loaded).reason.empty());
    EXPECT_TRUE(std::holds_alternative<FontError>(build_model(cases[i]))) << "case " << i;
  }
}

TEST_F(GeneratedFont, HoldsAMaskForEveryCandidate) {
  ASSERT_EQ(model_->candidates.size(), 187u);
  ASSERT_EQ(model_->masks.size(), 187u);
  auto loaded = Font::load(font_bytes());
  ASSERT_TRUE(std::holds_alternative<Font>(loaded));
  const Font &font = std::get<Font>(loaded);
  for (std::size_t i = 0; i < model_->masks.size(); ++i) {
    const Candidate &c = model_->candidates[i];
    EXPECT_GT(model_->masks[i].ink, 200) << c.latin;
    // The model composites only the sampled pixels; the bits must be those of the whole mask.
    const PackedMask whole = pack(font.glyph_mask(c.glyph));
    EXPECT_EQ(model_->masks[i].bits, whole.bits) << c.latin;
    EXPECT_EQ(model_->masks[i].ink, whole.ink) << c.latin;
  }
}

// Texts of several glyphs are shrunk to fit, so their glyphs are drawn at many sizes and
// subpixel offsets, overlap and may reach past the mask: the model's sampled compositing must
// still give the bits of the whole mask.
TEST_F(GeneratedFont, PacksTextsOfSeveralGlyphsAsTheWholeMask) {
  auto loaded = Font::load(font_bytes());
  ASSERT_TRUE(std::holds_alternative<Font>(loaded));
  const Font &font = std::get<Font>(loaded);
  const auto &candidates = model_->candidates;
  for (std::size_t length : {2u, 3u, 5u}) {
    for (std::size_t i = 0; i < candidates.size(); i += length == 2 ? 1 : 7) {
      std::u16string text;
      for (std::size_t k = 0; k < length; ++k)
        text += candidates[(i + 31 * k) % candidates.size()].glyph;
      const PackedMask whole = pack(font.glyph_mask(text));
      const PackedMask packed = font.packed_glyph_mask(text);
      EXPECT_EQ(packed.bits, whole.bits) << candidates[i].latin << " × " << length;
      EXPECT_EQ(packed.ink, whole.ink) << candidates[i].latin << " × " << length;
    }
  }
}

// Where the glyph's ink lands follows from its centre lines, its advance and the em middle
// (541 units above the baseline): x = 60 − advance/2 + x, y = 60 + 541 − y, at 108 px per em.
TEST_F(GeneratedFont, PlacesGlyphsByTheFontsMetrics) {
  auto loaded = Font::load(font_bytes());
  ASSERT_TRUE(std::holds_alternative<Font>(loaded));
  const Font &font = std::get<Font>(loaded);
  const StrokesFile &file = strokes_file();
  ASSERT_EQ(file.candidates.size(), 187u);
  for (const GlyphStrokes &g : file.candidates) {
    double size = 108;
    if (g.advance * size / 2048 > 93.6)
      size = std::floor(108 * 93.6 / (g.advance * size / 2048));
    const double s = size / 2048, pen = file.pen_width * s / 2;
    double left = 1e9, right = -1e9, top = 1e9, bottom = -1e9;
    for (const auto &stroke : g.strokes) {
      for (Point p : stroke) {
        const double x = 60 + (p.x - g.advance / 2) * s, y = 60 + (541 - p.y) * s;
        left = std::min(left, x - pen), right = std::max(right, x + pen);
        top = std::min(top, y - pen), bottom = std::max(bottom, y + pen);
      }
    }
    const AlphaMask mask = font.glyph_mask(g.glyph);
    double ml = 1e9, mr = -1e9, mt = 1e9, mb = -1e9;
    for (int y = 0; y < kMaskSide; ++y)
      for (int x = 0; x < kMaskSide; ++x)
        if (mask[y * kMaskSide + x] > kInkAlpha) {
          ml = std::min<double>(ml, x), mr = std::max<double>(mr, x + 1);
          mt = std::min<double>(mt, y), mb = std::max<double>(mb, y + 1);
        }
    EXPECT_NEAR(ml, std::max(0.0, left), 1.5) << g.latin;
    EXPECT_NEAR(mr, std::min(120.0, right), 1.5) << g.latin;
    EXPECT_NEAR(mt, std::max(0.0, top), 1.5) << g.latin;
    EXPECT_NEAR(mb, std::min(120.0, bottom), 1.5) << g.latin;
  }
}

// A candidate's strokes as a hand on the pad draws them: about 100 px tall, y downwards, one
// stroke every 300 ms.
std::vector<Stroke> on_the_pad(const GlyphStrokes &g, double height_px) {
  const double s = height_px / 1640;
  std::vector<Stroke> strokes;
  double t = 1000;
  for (const auto &stroke : g.strokes) {
    std::vector<Point> points;
    for (Point p : stroke)
      points.push_back({40 + p.x * s, 150 - p.y * s});
    strokes.push_back(make_stroke(std::move(points), t, t + 200));
    t += 300;
  }
  return strokes;
}

TEST_F(GeneratedFont, EveryCandidateRecognisesItsOwnStrokes) {
  const StrokesFile &file = strokes_file();
  ASSERT_EQ(file.candidates.size(), model_->candidates.size());
  for (std::size_t i = 0; i < file.candidates.size(); ++i) {
    const GlyphStrokes &g = file.candidates[i];
    ASSERT_EQ(g.glyph, model_->candidates[i].glyph);
    const auto syllables = recognise(*model_, on_the_pad(g, 100));
    ASSERT_EQ(syllables.size(), 1u) << g.latin << " splits into syllables";
    const Ranked best = syllables[0].ranked[0];
    EXPECT_EQ(model_->candidates[best.candidate].latin, g.latin)
        << "scored " << best.score << " against its own "
        << overlap_score(model_->masks[i], pack(ink_mask(on_the_pad(g, 100))));
  }
}

} // namespace
} // namespace tulondo::ink
