// The generated MandombeSingle.ttf as its users meet it: a browser's sanitizer, FreeType, the
// recogniser's masks.
#include "font.hpp"
#include "grammar.hpp"
#include "masks.hpp"
#include "tulondo/recogniser.hpp"
#include "tulondo/syllables.hpp"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_SFNT_NAMES_H

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <string_view>

namespace tulondo::fontgen {
namespace {

using testing::FontRaster;
using testing::Mask;

// Checks the finished font file from the outside in: a sanitizer process must accept it, its bytes
// must match a fresh run of the generator, and FreeType must read the expected metrics, names and
// code points from it. The GeneratedFont tests share one FontRaster, opened before the first of
// them and deleted after the last. The mask tests rasterise glyphs through it and compare the
// results with one another, or with ink masks of the strokes that draw_text returns.
const std::string kFontPath = TULONDO_FONT_PATH;

// The bounds are inclusive, so the ranges give 15, 458 and 435 code points, 908 together,
// ascending and without duplicates. Changing a range also changes the total of 985 that the cmap
// test expects, which is these plus 77 ASCII characters.
std::vector<char32_t> private_use_code_points() {
  std::vector<char32_t> cps;
  for (char32_t cp = 0xE030; cp <= 0xE03E; ++cp)
    cps.push_back(cp);
  for (char32_t cp = 0xE3FF; cp <= 0xE5C8; ++cp)
    cps.push_back(cp);
  for (char32_t cp = 0xE600; cp <= 0xE7B2; ++cp)
    cps.push_back(cp);
  return cps;
}

// gtest builds a new fixture object for each test, so the raster is static: the font is opened
// once for the suite instead of once per test.
class GeneratedFont : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    std::string error;
    // The fixture takes ownership from the unique_ptr here, and TearDownTestSuite deletes the
    // raster.
    raster_ = FontRaster::open(kFontPath, error).release();
    ASSERT_NE(raster_, nullptr) << error;
  }
  static void TearDownTestSuite() {
    delete raster_;
    raster_ = nullptr;
  }
  // FontRaster hands its face out as void*, so the cast back to FT_Face happens here, once for all
  // tests.
  static FT_Face face() { return static_cast<FT_Face>(raster_->face()); }
  static FontRaster *raster_;
};
FontRaster *GeneratedFont::raster_ = nullptr;

TEST(FontFile, OtsSanitizeAcceptsIt) {
  const std::string ots = OTS_SANITIZE_PATH;
  // CMake's find_program leaves a value ending in NOTFOUND when it finds nothing. That counts as a
  // failure, not a skip, so a machine without the tool cannot pass unnoticed.
  if (ots.empty() || ots.find("NOTFOUND") != std::string::npos)
    FAIL() << "ots-sanitize was not found when the build was configured; install Debian's "
              "opentype-sanitizer package (scripts/bootstrap.sh does) and configure again";
  // The quotes keep a path with spaces in one piece, and 2>&1 puts the tool's error messages into
  // the pipe, so they reach the failure text below.
  std::string command = "'" + ots + "' '" + kFontPath + "' 2>&1";
  FILE *pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr) << "cannot run " << ots;
  std::string output;
  char buf[512];
  while (size_t n = fread(buf, 1, sizeof buf, pipe))
    output.append(buf, n);
  // The pipe has been read to its end by now, so the child cannot be stuck on a full pipe while
  // pclose waits for it. The status is 0 only for a normal exit with code 0.
  int status = pclose(pipe);
  EXPECT_EQ(status, 0) << "ots-sanitize rejected the font:\n" << output;
}

TEST(FontFile, IsWhatTheGeneratorProducesEveryTime) {
  std::ifstream f(kFontPath, std::ios::binary);
  // A file that cannot be opened reads as no bytes, so it fails the comparison with the
  // generator's output below.
  std::vector<std::uint8_t> on_disk{std::istreambuf_iterator<char>(f), {}};
  std::vector<std::uint8_t> first = mandombe_single();
  EXPECT_EQ(first, mandombe_single()) << "two runs gave different bytes";
  EXPECT_EQ(first, on_disk) << kFontPath << " is stale or was built differently";
}

// The same vertical metrics are stored in both hhea and OS/2, and readers differ in which they
// use, so both tables are checked. Ascender and descender together span 1565 + 483 = 2048 units,
// exactly one em.
TEST_F(GeneratedFont, HasTheMetricsAndNames) {
  FT_Face f = face();
  EXPECT_STREQ(f->family_name, "MandombeSingle");
  EXPECT_EQ(f->units_per_EM, 2048);
  EXPECT_EQ(f->ascender, 1565);
  EXPECT_EQ(f->descender, -483);
  EXPECT_EQ(f->height, 1565 + 483 + 407); // line spacing includes the line gap
  auto *hhea = static_cast<TT_HoriHeader *>(FT_Get_Sfnt_Table(f, FT_SFNT_HHEA));
  auto *os2 = static_cast<TT_OS2 *>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2));
  // FT_Get_Sfnt_Table returns null for a table the font lacks, so these stop the test before the
  // pointers are followed.
  ASSERT_NE(hhea, nullptr);
  ASSERT_NE(os2, nullptr);
  EXPECT_EQ(hhea->Ascender, 1565);
  EXPECT_EQ(hhea->Descender, -483);
  EXPECT_EQ(hhea->Line_Gap, 407);
  EXPECT_EQ(os2->sTypoAscender, 1565);
  EXPECT_EQ(os2->sTypoDescender, -483);
  EXPECT_EQ(os2->sTypoLineGap, 407);
  EXPECT_EQ(os2->usWinAscent, 1565);
  // The win descent is an unsigned distance below the baseline, hence 483 where the other tables
  // hold -483.
  EXPECT_EQ(os2->usWinDescent, 483);
  EXPECT_TRUE(os2->fsSelection & (1 << 7)) << "USE_TYPO_METRICS should be set";
}

// The font carries its own terms, so that a copy found on its own says how it may be used.
TEST_F(GeneratedFont, NamesItsCopyrightAndTheOpenFontLicence) {
  FT_Face f = face();
  std::map<unsigned, std::string> names;
  for (FT_UInt i = 0; i < FT_Get_Sfnt_Name_Count(f); ++i) {
    FT_SfntName name;
    ASSERT_EQ(FT_Get_Sfnt_Name(f, i, &name), 0);
    std::string text; // UTF-16BE; every record is ASCII
    // Starting at 1 and stepping by 2 keeps the low byte of each pair: 00 4D gives 'M'. The length
    // counts bytes, and the string has no terminator.
    for (FT_UInt k = 1; k < name.string_len; k += 2)
      text += static_cast<char>(name.string[k]);
    names[name.name_id] = text;
  }
  EXPECT_EQ(names[0], "Copyright 2026 The Tulondo developers");
  // Indexing the map with an absent id yields an empty string, so a missing record fails the check
  // instead of crashing.
  EXPECT_NE(names[13].find("SIL Open Font License, Version 1.1"), std::string::npos) << names[13];
  EXPECT_EQ(names[14], "https://openfontlicense.org");
  EXPECT_EQ(names[1], "MandombeSingle");
}

TEST_F(GeneratedFont, CmapHoldsExactlyTheFontsCodePoints) {
  FT_Face f = face();
  ASSERT_EQ(f->num_charmaps, 1);
  EXPECT_EQ(f->charmaps[0]->platform_id, 3);
  EXPECT_EQ(f->charmaps[0]->encoding_id, 1);
  std::set<char32_t> expected;
  // The string_view matters: looping over the bare literal would also visit its terminating zero
  // and add U+0000 to the set. Neither 'H' nor 'h' is in the list.
  for (char c : std::string_view(" !#$%&()*+-.0123456789:=@ABCDEFGIJKLMNOPQRSTUVWXYZ^_"
                                 "abcdefgijklmnopqrstuvwxyz"))
    expected.insert(static_cast<unsigned char>(c));
  ASSERT_EQ(expected.size(), 77u);
  for (char32_t cp : private_use_code_points())
    expected.insert(cp);
  ASSERT_EQ(expected.size(), 985u);

  std::set<char32_t> mapped;
  FT_UInt gid = 0;
  // FreeType reports the end of the charmap, or an empty one, by setting the glyph index to 0.
  for (FT_ULong cp = FT_Get_First_Char(f, &gid); gid != 0; cp = FT_Get_Next_Char(f, cp, &gid))
    mapped.insert(static_cast<char32_t>(cp));
  std::vector<char32_t> missing, extra;
  // set_difference needs sorted input, which std::set provides. Running it both ways tells
  // unmapped code points from unexpected ones.
  std::set_difference(expected.begin(), expected.end(), mapped.begin(), mapped.end(),
                      std::back_inserter(missing));
  std::set_difference(mapped.begin(), mapped.end(), expected.begin(), expected.end(),
                      std::back_inserter(extra));
  EXPECT_TRUE(missing.empty()) << missing.size() << " code points unmapped, first U+" << std::hex
                               << (missing.empty() ? 0u : unsigned(missing[0]));
  EXPECT_TRUE(extra.empty()) << extra.size() << " unexpected code points, first U+" << std::hex
                             << (extra.empty() ? 0u : unsigned(extra[0]));
  // Every code point has its own glyph.
  std::set<FT_UInt> glyphs;
  for (char32_t cp : expected)
    glyphs.insert(FT_Get_Char_Index(f, cp));
  EXPECT_EQ(glyphs.size(), expected.size());
}

TEST_F(GeneratedFont, EveryPrivateUseGlyphHasInkAt120Pixels) {
  std::vector<char32_t> empty;
  for (char32_t cp : private_use_code_points()) {
    if (cp == kNasalMark)
      continue; // the zero-advance mark draws left of its origin, over the glyph before it
    // At 120 pixels per em the ascender reaches about 92 pixels above the baseline and the
    // descender 28 below it, so with the baseline at 140 the em fits vertically in the 240-pixel
    // raster.
    std::vector<std::uint8_t> r = raster_->render(cp, 120, 40, 140, 240);
    if (std::none_of(r.begin(), r.end(), [](std::uint8_t a) { return a > 0; }))
      empty.push_back(cp);
  }
  EXPECT_TRUE(empty.empty()) << empty.size() << " glyphs render empty, first U+" << std::hex
                             << (empty.empty() ? 0u : unsigned(empty[0]));
}

TEST_F(GeneratedFont, NoTwoCodePointsShareAMask) {
  std::map<std::vector<bool>, char32_t> seen;
  std::vector<std::pair<char32_t, char32_t>> same;
  for (char32_t cp : private_use_code_points()) {
    std::u16string text(1, static_cast<char16_t>(cp));
    Mask m = raster_->glyph_mask(text);
    // Only the ink threshold is compared, so two glyphs that differ just in faint edge pixels
    // still count as the same mask.
    std::vector<bool> bits(m.alpha.size());
    for (size_t i = 0; i < bits.size(); ++i)
      bits[i] = m.ink(static_cast<int>(i));
    // emplace leaves an existing entry alone, so a repeat is paired with the first code point that
    // had the mask. Three equal glyphs give two pairs, both naming the first.
    auto [it, fresh] = seen.emplace(bits, cp);
    if (!fresh)
      same.push_back({it->second, cp});
  }
  for (auto [a, b] : same)
    ADD_FAILURE() << std::hex << "U+" << unsigned(a) << " and U+" << unsigned(b)
                  << " draw the same mask";
}

// The candidate that ranks first for some ink, and its lead over the runner-up (ties go to the
// earlier candidate, as the recogniser's stable sort does).
struct Ranking {
  size_t best = 0;
  double best_score = -1;
  size_t second = 0;
  double second_score = -1;
};

// One pass keeps the top two. Scores of 50, 80, 80 end with best 1 and second 2, a lead of 0.
// Scores are never negative, so the starting -1 loses to the first mask; with a single mask,
// second stays 0 with a score of -1.
Ranking rank(const std::vector<Mask> &masks, const Mask &ink) {
  Ranking r;
  for (size_t k = 0; k < masks.size(); ++k) {
    double s = testing::overlap_score(masks[k], ink);
    if (s > r.best_score) {
      // The old best has to move down before the next line overwrites it.
      r.second = r.best, r.second_score = r.best_score;
      r.best = k, r.best_score = s;
    } else if (s > r.second_score) {
      r.second = k, r.second_score = s;
    }
  }
  return r;
}

// A hand never draws the centre lines exactly: points wander and the whole drawing leans and
// stretches a little. Seeded, so the figure is the same every run.
std::vector<Stroke> jittered(std::vector<Stroke> strokes, std::mt19937 &rng) {
  std::uniform_real_distribution<double> wobble(-40, 40), stretch(0.92, 1.08), lean(-0.08, 0.08);
  // Drawn once per call, so all strokes of a drawing stretch and lean together, while the wobble
  // is drawn anew for each coordinate. At a height of 1640 units the strongest lean shifts a point
  // by about 131 units.
  double sx = stretch(rng), sy = stretch(rng), shear = lean(rng);
  for (Stroke &s : strokes)
    for (Point &p : s.points)
      p = {p.x * sx + p.y * shear + wobble(rng), p.y * sy + wobble(rng)};
  return strokes;
}

// Each candidate's own strokes, drawn as a hand on the pad would draw them, should rank that
// candidate first among all 187.
TEST_F(GeneratedFont, CandidatesRecogniseTheirOwnStrokes) {
  std::vector<Candidate> candidates = recogniser_candidates();
  ASSERT_EQ(candidates.size(), 187u);
  // Kept in candidate order, so that index i means the same candidate in both vectors and r.best
  // == i means a correct answer.
  std::vector<Mask> masks;
  for (const Candidate &c : candidates)
    masks.push_back(raster_->glyph_mask(c.glyph));

  int recognised = 0;
  std::string confusions;
  std::vector<std::pair<double, std::string>> closest; // lead over the runner-up, pair
  for (size_t i = 0; i < candidates.size(); ++i) {
    Ranking r = rank(masks, testing::ink_mask(draw_text(candidates[i].glyph).strokes));
    char line[160];
    if (r.best == i) {
      ++recognised;
      std::snprintf(line, sizeof line, "%s / %s", candidates[i].latin.c_str(),
                    candidates[r.second].latin.c_str());
      closest.push_back({r.best_score - r.second_score, line});
    } else {
      std::snprintf(line, sizeof line, "  %s drawn, %s ranked first (%.1f against %.1f)\n",
                    candidates[i].latin.c_str(), candidates[r.best].latin.c_str(), r.best_score,
                    testing::overlap_score(
                        masks[i], testing::ink_mask(draw_text(candidates[i].glyph).strokes)));
      confusions += line;
    }
  }
  // Pairs sort by their first member, so the smallest leads, the likeliest future confusions, come
  // first.
  std::sort(closest.begin(), closest.end());
  double rate = static_cast<double>(recognised) / static_cast<double>(candidates.size());
  std::printf("self-recognition: %d of %zu candidates (%.1f %%)\n%s", recognised, candidates.size(),
              100 * rate, confusions.c_str());
  std::printf("closest pairs (drawn / runner-up, lead in score points):");
  for (size_t k = 0; k < std::min<size_t>(6, closest.size()); ++k)
    std::printf(" %s %.1f;", closest[k].second.c_str(), closest[k].first);
  std::printf("\n");

  // The same with hand-like wobble: reported, not required, as a guide for the grammar.
  std::mt19937 rng(20261220);
  int wobbly = 0, trials = 0;
  for (int round = 0; round < 3; ++round)
    for (size_t i = 0; i < candidates.size(); ++i, ++trials)
      wobbly +=
          rank(masks, testing::ink_mask(jittered(draw_text(candidates[i].glyph).strokes, rng)))
              .best == i;
  std::printf("with hand-like wobble: %d of %d (%.1f %%)\n", wobbly, trials,
              100.0 * wobbly / trials);

  // With 187 candidates this asks for at least 178 correct, as 177 gives only 94.7 %. It comes
  // last so that both reports are printed even when it fails.
  EXPECT_GE(rate, 0.95) << "confusable pairs:\n" << confusions;
}

} // namespace
} // namespace tulondo::fontgen
