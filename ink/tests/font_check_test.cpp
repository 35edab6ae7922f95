// The font checks on the shipped font and on corruptions of it: each damaged font is refused with
// its own reason before the rasteriser reads it (under the sanitizers these runs would report any
// read outside the font), and outlines that are sound but unusual still draw.
#include "font_editor.hpp"
#include "font_tables.hpp"
#include "generated_font.hpp"

#include "tulondo/ink/raster.hpp"
#include "tulondo/ink/recogniser.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace tulondo::ink {
namespace {

using testing::Bytes;
using testing::Component;
using testing::FontEditor;
using testing::OutlinePoint;

// The bytes are made on the first call and kept for the whole run. The tests hand them to
// FontEditor by value, so an edit never reaches this copy.
const Bytes &shipped() {
  static const Bytes bytes = fixtures::font_bytes();
  return bytes;
}

// The shipped font's glyph for a code point.
std::uint16_t glyph_for(char32_t cp) {
  // Goes through check_font on every call; std::get throws if the shipped font itself were
  // refused, so a bad fixture stops the test here.
  auto checked = font::check_font(shipped());
  return static_cast<std::uint16_t>(std::get<font::CheckedFont>(checked).cmap.glyph_of(cp));
}

// Gives the reason of a refusal, or an empty string when the font loads. Damage that goes
// unnoticed therefore fails its case, since no expected reason is found in an empty string.
std::string load_error(const Bytes &bytes) {
  auto loaded = Font::load(bytes);
  if (auto *e = std::get_if<FontError>(&loaded))
    return e->reason;
  return "";
}

// A square of `side` units from the origin.
Bytes square(std::int16_t side, bool on = true) {
  // `on` governs only the opposite corners (0, 0) and (side, side); the other two stay on the
  // curve, so off-curve points never follow each other.
  return testing::simple_glyph({{{0, 0, on}, {side, 0, true}, {side, side, on}, {0, side, true}}});
}

// A composite chain: glyph chain[i] is made of chain[i + 1]; the last is a square.
void chain(FontEditor &f, const std::vector<std::uint16_t> &glyphs) {
  // Stops one short of the end because each step names the next glyph; the list must not be empty,
  // as back() is read after the loop.
  for (std::size_t i = 0; i + 1 < glyphs.size(); ++i)
    f.set_glyph(glyphs[i], testing::composite_glyph({{glyphs[i + 1]}}));
  f.set_glyph(glyphs.back(), square(500));
}

TEST(FontChecks, TheShippedFontLoadsAndBuildsTheModel) {
  EXPECT_EQ(load_error(shipped()), "");
  EXPECT_TRUE(std::holds_alternative<Model>(build_model(shipped())));
}

TEST(FontChecks, DamagedFontsAreRefusedWithTheirReason) {
  // The cases capture g and h by value and rewrite those glyphs, h mostly as the part that g is
  // made of.
  const std::uint16_t g = glyph_for(0xE400); // a candidate's glyph
  const std::uint16_t h = glyph_for(0xE401);
  struct Case {
    const char *what;
    std::function<void(FontEditor &)> damage;
    const char *reason;
  };
  const Case cases[] = {
      {"cut inside the directory", [](FontEditor &f) { f.bytes().resize(11); },
       "too short for a table directory"},
      {"a directory of 65535 tables", [](FontEditor &f) { testing::put16(f.bytes(), 4, 0xFFFF); },
       "table directory runs past the end"},
      {"a table past the end", [](FontEditor &f) { f.set_length("name", 1u << 30); },
       "runs past the end of the file"},
      {"no glyf table",
       [](FontEditor &f) { testing::put32(f.bytes(), f.record("glyf"), 0x676c7958); },
       "has no glyf table"},
      {"a short head", [](FontEditor &f) { f.set_length("head", 50); }, "head table is too short"},
      {"an em of one unit", [](FontEditor &f) { f.set16("head", 18, 1); }, "em square"},
      {"an em of 20000 units", [](FontEditor &f) { f.set16("head", 18, 20000); }, "em square"},
      {"index-to-location format 2", [](FontEditor &f) { f.set16("head", 50, 2); },
       "index-to-location format is 2"},
      {"no glyphs", [](FontEditor &f) { f.set16("maxp", 4, 0); }, "has no glyphs"},
      {"more glyphs than the tables hold", [](FontEditor &f) { f.set16("maxp", 4, 0xFFFF); },
       "hmtx table is shorter"},
      {"no metrics", [](FontEditor &f) { f.set16("hhea", 34, 0); }, "counts no metrics"},
      {"trailing side bearings missing",
       [](FontEditor &f) {
         // One long metric, then a side bearing of two bytes for every other glyph.
         f.set16("hhea", 34, 1);
         // One byte less than needed: with 100 glyphs the table takes 4 + 2 × 99 = 202 bytes and
         // is declared as 201.
         f.set_length("hmtx", 4 + 2 * (f.glyph_count() - 1u) - 1);
       },
       "hmtx table is shorter"},
      {"a short loca", [](FontEditor &f) { f.set_length("loca", 4 * f.glyph_count()); },
       "loca table is shorter"},
      {"loca going backwards", [g](FontEditor &f) { f.set32("loca", 4 * (g + 1u), f.loca(g) - 4); },
       "goes backwards"},
      {"loca past glyf", [](FontEditor &f) { f.set32("loca", 4 * 5, 0x7FFFFFF0); },
       "outside its glyf table"},
      {"an outline shorter than its header", [g](FontEditor &f) { f.set_glyph(g, Bytes(6, 0)); },
       "too short for its header"},
      {"contour ends past the outline",
       [g](FontEditor &f) {
         // The first two bytes count the contours, and 3000 of them would need 6000 bytes for
         // their ends alone.
         Bytes o = f.glyph(g);
         testing::put16(o, 0, 3000);
         f.set_glyph(g, o);
       },
       "contours run past its data"},
      {"contour ends out of order",
       [g](FontEditor &f) {
         // Contours of three and two points end at points 2 and 4, stored at bytes 10 and 12.
         // Writing 1 at byte 12 puts the second end below the first.
         f.set_glyph(g, testing::simple_glyph({{{0, 0}, {9, 0}, {9, 9}}, {{0, 0}, {9, 9}}}));
         Bytes o = f.glyph(g);
         testing::put16(o, 12, 1); // the second contour ends before the first
         f.set_glyph(g, o);
       },
       "ends are out of order"},
      {"flags past the outline",
       [g](FontEditor &f) {
         // The 14 bytes kept are padded to 16 by set_glyph, which leaves room for two of the
         // square's four flags.
         Bytes o = square(100);
         o.resize(14); // header, one contour end, instruction length
         f.set_glyph(g, o);
       },
       "flags run past its data"},
      {"coordinates past the outline",
       [g](FontEditor &f) {
         // The square takes 34 bytes: 14 before the flags, 4 flags, then 8 bytes for each axis.
         // Cut to 30 and padded to 32, it is still two bytes short; a cut of one would be padded
         // back to full length.
         Bytes o = square(100);
         // Outlines are padded to four bytes; a cut of four reaches past the padding.
         o.resize(o.size() - 4);
         f.set_glyph(g, o);
       },
       "coordinates run past its data"},
      {"too many points",
       [g](FontEditor &f) {
         std::vector<OutlinePoint> many;
         // The `<=` makes one point more than the limit. Wrapping x at 100 keeps the coordinates
         // small, so that the count is the only thing wrong.
         for (std::uint32_t i = 0; i <= font::kMostPoints; ++i)
           many.push_back({static_cast<std::int16_t>(i % 100), static_cast<std::int16_t>(i / 100)});
         f.set_glyph(g, testing::simple_glyph({many}));
       },
       "more than 1024 points"},
      {"a lone off-curve point ending the outline",
       [g](FontEditor &f) {
         // The lone point comes last on purpose: nothing follows it in the outline, so a search
         // for the next point would leave the data.
         f.set_glyph(g, testing::simple_glyph({{{0, 0}, {9, 0}, {9, 9}}, {{5, 5, false}}}));
       },
       "one point off its curve"},
      {"points far outside the em",
       [g](FontEditor &f) {
         // One unit past the limit for an em of 2048 units, where 2 em is 4096.
         f.set_glyph(g, testing::simple_glyph({{{0, 0}, {4097, 0}, {0, 9}}}));
       },
       "farther than 2 em"},
      {"a header box far outside the em",
       [g](FontEditor &f) {
         // The points stay within 9 units, so only the box in the header can cause the refusal.
         const std::int16_t box[4] = {0, 0, 30000, 30000};
         f.set_glyph(g, testing::simple_glyph({{{0, 0}, {9, 0}, {0, 9}}}, box));
       },
       "farther than 2 em"},
      {"an outline above its box",
       [g](FontEditor &f) {
         // The box is given as least x, least y, greatest x, greatest y: it ends at y = 5 while a
         // point lies at y = 9.
         const std::int16_t box[4] = {0, 0, 9, 5};
         f.set_glyph(g, testing::simple_glyph({{{0, 0}, {9, 0}, {0, 9}}}, box));
       },
       "drawn outside its box"},
      {"a component outside the composite's box",
       [g, h](FontEditor &f) {
         // Moved right by 50, the square covers x from 50 to 150, past the box's edge at 100.
         f.set_glyph(h, square(100));
         const std::int16_t box[4] = {0, 0, 100, 100};
         f.set_glyph(g, testing::composite_glyph({{h, 50, 0}}, box));
       },
       "drawn outside its box"},
      {"a composite made of itself",
       [g](FontEditor &f) { f.set_glyph(g, testing::composite_glyph({{g}})); }, "made of itself"},
      {"two composites made of each other",
       [g, h](FontEditor &f) {
         // Neither glyph names itself, so the loop shows only when the references are followed
         // from one glyph to the other.
         f.set_glyph(g, testing::composite_glyph({{h}}));
         f.set_glyph(h, testing::composite_glyph({{g}}));
       },
       "made of itself"},
      {"components nested ten deep",
       [](FontEditor &f) {
         // Eleven glyphs make ten composites, 10 to 19, with the square in glyph 20.
         chain(f, {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20});
       },
       "nest more than 8 deep"},
      {"a component placed by matching points",
       [g, h](FontEditor &f) {
         // The last 0 replaces the default flag 0x0002, so the two arguments are point numbers and
         // not offsets.
         f.set_glyph(h, square(100));
         f.set_glyph(g, testing::composite_glyph({{h, 0, 0, 0}}));
       },
       "matching points"},
      {"a component past the glyphs",
       [g](FontEditor &f) { f.set_glyph(g, testing::composite_glyph({{60000}})); },
       "past the font's"},
      {"components cut short",
       [g, h](FontEditor &f) {
         // Header and two components take 10 + 2 × 8 = 26 bytes. Cut to 23 and padded to 24, the
         // second component lacks its last argument.
         Bytes o = testing::composite_glyph({{h}, {h}});
         o.resize(o.size() - 3);
         f.set_glyph(g, o);
       },
       "components run past its data"},
      {"a tree of 32 × 33 components",
       [g, h](FontEditor &f) {
         f.set_glyph(3, Bytes{}); // no outline: only the references count
         // Glyph g refers to h 32 times and each h to glyph 3 another 32 times: 32 + 32 × 32 =
         // 1056 components. No single glyph holds more than 32, so the count has to run over the
         // whole tree.
         f.set_glyph(h, testing::composite_glyph(std::vector<Component>(32, {3})));
         f.set_glyph(g, testing::composite_glyph(std::vector<Component>(32, {h})));
       },
       "more than 1024 components"},
      {"points multiplied by components",
       [g, h](FontEditor &f) {
         std::vector<OutlinePoint> many;
         for (int i = 0; i < 300; ++i)
           many.push_back({static_cast<std::int16_t>(i), static_cast<std::int16_t>(i % 7)});
         // The 300 points of h are within the limit by themselves; with a limit of 1024, g repeats
         // them 1024 / 300 + 1 = 4 times, which makes 1200.
         f.set_glyph(h, testing::simple_glyph({many}));
         f.set_glyph(
             g, testing::composite_glyph(std::vector<Component>(font::kMostPoints / 300 + 1, {h})));
       },
       "more than 1024 points"},
      {"a component scaled out of the coordinate range",
       [g, h](FontEditor &f) {
         f.set_glyph(h, square(4000));
         // 0x7FFF as F2Dot14 is just under 2, so the far corner goes from 4000 to nearly 8000
         // before the offset of 20000 counts. The square alone would be within 2 em of a 2048 em.
         f.set_glyph(g, testing::composite_glyph({{h, 20000, 0, 0x0002, 0x7FFF}}));
       },
       "outside the coordinate range"},
      {"a component moved far outside the em",
       [g, h](FontEditor &f) {
         f.set_glyph(h, square(100));
         // Without a scale the far corner lands at 30100, which still fits 16 bits, so the
         // distance from the em is what gets reported.
         f.set_glyph(g, testing::composite_glyph({{h, 30000, 0}}));
       },
       "farther than 2 em"},
      {"a character map outside cmap", [](FontEditor &f) { f.set32("cmap", 8, 0x00100000); },
       "lies outside its cmap table"},
      {"no Unicode character map",
       [](FontEditor &f) {
         // Only the first cmap record is changed, so the case relies on the shipped font having no
         // other Unicode record.
         f.set16("cmap", 4, 1); // Macintosh
         f.set16("cmap", 6, 0);
       },
       "no Unicode character map"},
      {"cmap records past the table", [](FontEditor &f) { f.set16("cmap", 2, 5000); },
       "cmap records run past"},
      {"a character map in format 2", [](FontEditor &f) { f.set16("cmap", 12, 2); }, "format 2"},
      {"a segment count past the map", [](FontEditor &f) { f.set16("cmap", 12 + 6, 0xFFFE); },
       "runs past its cmap table"},
      {"an odd segment count", [](FontEditor &f) { f.set16("cmap", 12 + 6, 7); },
       "odd or empty segment count"},
      {"segments out of order",
       [](FontEditor &f) {
         // The map is taken to start at byte 12 of cmap, after a 4-byte header and one 8-byte
         // record. Its byte 6 holds twice the segment count, and its end codes start at byte 14.
         const std::size_t segs = f.u16("cmap", 12 + 6) / 2;
         // With a single segment the first would also be the last and nothing would be out of
         // order. A failure here leaves only the lambda; the case still goes on to load the font.
         ASSERT_GE(segs, 2u);
         f.set16("cmap", 12 + 14, 0xFFFF); // the first segment ends where the last does
       },
       "out of order"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh copy for each case, so no damage carries over to the next.
    FontEditor font(shipped());
    c.damage(font);
    const std::string reason = load_error(font.bytes());
    // Looks for a part of the reason, so the wording around it may change. Where several checks
    // could object, the case also pins which one speaks first.
    EXPECT_NE(reason.find(c.reason), std::string::npos) << "got: " << reason;
  }
}

TEST(FontChecks, AModelIsNotBuiltFromGlyphsWithoutInk) {
  FontEditor font(shipped());
  // An empty outline gives the glyph two equal loca offsets, which is valid in TrueType. The font
  // is therefore sound, and it is the model that has to refuse it.
  font.set_glyph(glyph_for(0xE401), Bytes{});
  auto model = build_model(font.bytes());
  ASSERT_TRUE(std::holds_alternative<FontError>(model));
  EXPECT_NE(std::get<FontError>(model).reason.find("draws nothing for the candidate"),
            std::string::npos);
}

TEST(FontChecks, GlyphIdsPastTheFontAreNoGlyph) {
  // The character map's deltas moved so that every code point maps past the last glyph.
  FontEditor font(shipped());
  const std::size_t segs = font.u16("cmap", 12 + 6) / 2;
  for (std::size_t i = 0; i < segs; ++i) {
    // In a format 4 map with n segments the deltas start at byte 16 + 4n and the range offsets at
    // 16 + 6n; for n = 3 that is 28 and 34.
    const std::size_t range = 12 + 16 + 6 * segs + 2 * i;
    // With a range offset of 0 the glyph is the code point plus the delta, modulo 65536: 0xE400 +
    // 0x8000 gives 0x6400, glyph 25600. Any other value would look the glyph up in an array.
    font.set16("cmap", range, 0);
    font.set16("cmap", 12 + 16 + 4 * segs + 2 * i, 0x8000);
  }
  auto loaded = Font::load(font.bytes());
  ASSERT_TRUE(std::holds_alternative<Font>(loaded));
  // The font loads all the same: an id beyond the glyph count is treated as a missing glyph, not
  // as damage.
  EXPECT_FALSE(std::get<Font>(loaded).has_glyph(0xE400));
  auto model = build_model(font.bytes());
  ASSERT_TRUE(std::holds_alternative<FontError>(model));
  EXPECT_NE(std::get<FontError>(model).reason.find("no glyph for the candidate"),
            std::string::npos);
}

TEST(FontChecks, SoundButUnusualFontsDrawAsTheShippedOne) {
  const std::uint16_t g = glyph_for(0xE400), spare = glyph_for(0xE030);
  // Glyph 0 is what TrueType gives for an unmapped code point; editing it would test nothing about
  // the syllable.
  ASSERT_NE(g, 0);
  ASSERT_NE(spare, 0);
  auto shipped_font = Font::load(shipped());
  const AlphaMask expected = std::get<Font>(shipped_font).glyph_mask(u"\uE400");
  // Guards the comparisons at the end: were the expected mask blank, fonts that draw nothing would
  // pass.
  ASSERT_NE(expected, AlphaMask{});

  // The syllable's outline moved to another glyph, and the syllable made of that one.
  FontEditor composite(shipped());
  const Bytes outline = composite.glyph(g);
  composite.set_glyph(spare, outline);
  // A composite's header carries its box, which sizes the raster it is drawn into.
  const std::int16_t box[4] = {static_cast<std::int16_t>(testing::get16(outline, 2)),
                               static_cast<std::int16_t>(testing::get16(outline, 4)),
                               static_cast<std::int16_t>(testing::get16(outline, 6)),
                               static_cast<std::int16_t>(testing::get16(outline, 8))};
  // The component keeps its default offset of 0 and no scale, so the moved outline lands where it
  // was. The advance of g is untouched too, and with it the centring.
  composite.set_glyph(g, testing::composite_glyph({{spare}}, box));
  // Metrics for every glyph in one long entry and side bearings after it.
  FontEditor short_metrics(shipped());
  {
    // Read as one 4-byte entry per glyph, advance then side bearing, so the shipped font must have
    // a long metric for every glyph. The bearing of glyph 5, for example, is at byte 22.
    const Bytes hmtx = short_metrics.table("hmtx");
    const std::uint16_t count = short_metrics.glyph_count();
    // Every advance the same as the syllable's, so that it is placed as before.
    Bytes table;
    testing::push16(table, testing::get16(hmtx, 4 * g));
    testing::push16(table, testing::get16(hmtx, 4 * 0 + 2));
    for (std::uint16_t i = 1; i < count; ++i)
      testing::push16(table, testing::get16(hmtx, 4 * i + 2));
    // The count in hhea has to change together with the table: at 1, everything after the first
    // four bytes is read as side bearings.
    short_metrics.set16("hhea", 34, 1);
    short_metrics.replace_table("hmtx", table);
  }
  // The character map as format 12 groups, one per code point of the syllable block.
  FontEditor groups(shipped());
  {
    Bytes cmap;
    // Version 0 and one record: platform 3, encoding 10 (Windows, full Unicode), with the map at
    // byte 12, right behind the record.
    testing::push16(cmap, 0);
    testing::push16(cmap, 1);
    testing::push16(cmap, 3);
    testing::push16(cmap, 10);
    testing::push32(cmap, 12);
    Bytes sub;
    // Going up through the code points keeps the groups sorted, as format 12 requires. Each group
    // starts and ends at the same code point; 0xE400 to 0xE5C8 makes 457 of them.
    for (char32_t cp = 0xE400; cp <= 0xE5C8; ++cp) {
      testing::push32(sub, cp);
      testing::push32(sub, cp);
      testing::push32(sub, glyph_for(cp));
    }
    const std::uint32_t n = static_cast<std::uint32_t>(sub.size() / 12);
    testing::push16(cmap, 12);
    testing::push16(cmap, 0);
    // The length covers the 16-byte header and 12 bytes a group: 16 + 12 × 457 = 5500.
    testing::push32(cmap, 16 + 12 * n);
    testing::push32(cmap, 0);
    testing::push32(cmap, n);
    cmap.insert(cmap.end(), sub.begin(), sub.end());
    groups.replace_table("cmap", cmap);
  }
  // std::pair turns each literal into a const char *, so the three pairs share one type, as the
  // braced list needs, though the texts differ in length.
  for (const auto &[what, bytes] : {std::pair{"a composite", composite.bytes()},
                                    std::pair{"one long metric", short_metrics.bytes()},
                                    std::pair{"format 12", groups.bytes()}}) {
    SCOPED_TRACE(what);
    auto loaded = Font::load(bytes);
    // The reason is fetched only when the assertion fails; on a loaded font std::get<FontError>
    // would throw.
    ASSERT_TRUE(std::holds_alternative<Font>(loaded)) << std::get<FontError>(loaded).reason;
    // The masks must agree in every pixel, so a shift from wrong metrics or a wrong box fails as
    // surely as a wrong outline.
    EXPECT_EQ(std::get<Font>(loaded).glyph_mask(u"\uE400"), expected);
  }
}

} // namespace
} // namespace tulondo::ink
