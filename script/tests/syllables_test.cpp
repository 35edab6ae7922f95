/*
 * Checks the syllable, coda and numeral tables and the functions that rest on them: lookup by
 * spelling, consonant groups, composing a glyph from a consonant and vowel, the recogniser's
 * candidates, and the parser of spellings. Much of it compares two independent routes to the same
 * fact, such as a list rebuilt from onsets and endings, or a consonant found by both position and
 * grammar. The totals depend on each other, so adding or removing one syllable moves several of
 * them. The tests share no state and can run in any order.
 */
#include "test_util.hpp"
#include "tulondo/read_back.hpp"
#include "tulondo/recogniser.hpp"
#include "tulondo/syllables.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace tulondo {
namespace {

using testing::u16;

TEST(SyllableTable, CountsAndCodePoints) {
  EXPECT_EQ(syllable_table().size(), 565u);
  EXPECT_EQ(nasal_coda_table().size(), 523u);
  std::set<char32_t> syl, coda;
  for (const auto &e : syllable_table())
    syl.insert(e.cp);
  for (const auto &e : nasal_coda_table())
    coda.insert(e.cp);
  // Distinct code points, fewer than the entries because aliases share one. They fill their ranges
  // without gaps: 0xE5C8 - 0xE400 + 1 is 457, and 0xE7B2 - 0xE600 + 1 is 435.
  EXPECT_EQ(syl.size(), 457u);
  EXPECT_EQ(coda.size(), 435u);
  EXPECT_EQ(*syl.begin(), 0xE400u);
  EXPECT_EQ(*syl.rbegin(), 0xE5C8u);
  EXPECT_EQ(*coda.begin(), 0xE600u);
  EXPECT_EQ(*coda.rbegin(), 0xE7B2u);
  EXPECT_EQ(*coda_cp(u"zuu"), 0xE7B2u);
  // The sum of 457 syllables, 435 codas and the 16 numeral and punctuation keys.
  EXPECT_EQ(reverse_map_size(), 908u);
}

TEST(SyllableTable, CanonicalSpellingsFollowTheOnsetRule) {
  // The list is authoritative; this rebuilds it from the onsets and endings a reader would check.
  const std::string all15[] = {"a", "e", "i",  "ia", "ie", "ii", "io", "iu",
                               "o", "u", "ua", "ue", "ui", "uo", "uu"};
  // Maps an onset to the endings it may take. The totals tie in with the code point counts: 15
  // onsets with 15 endings, 60 spellings from d, k, y, z and nsh, and 30 onsets with 5 endings
  // make 435; the 22 single letters bring that to 457.
  std::map<std::string, std::vector<std::string>> endings;
  for (const char *o :
       {"b", "dj", "f", "g", "j", "l", "m", "n", "p", "r", "s", "sh", "t", "tsh", "v"})
    endings[o].assign(std::begin(all15), std::end(all15));
  auto all_but = [&](std::initializer_list<std::string> skip) {
    std::vector<std::string> v;
    for (const auto &e : all15)
      if (std::find(skip.begin(), skip.end(), e) == skip.end())
        v.push_back(e);
    return v;
  };
  endings["d"] = all_but({"iu"});
  endings["k"] = all_but({"ui"});
  endings["y"] = all_but({"ui", "uo"});
  endings["z"] = {"a", "e", "i", "o", "u", "ua", "ue", "ui", "uo", "uu"};
  endings["nsh"] = {"a", "e", "i", "o", "u", "ua", "ue", "ui", "uo"};
  for (const char *o : {"bl", "br", "dl",   "dr", "fl", "fr", "gl",  "gr", "h",  "kl",
                        "kr", "mb", "mf",   "mp", "mv", "nd", "ndj", "ng", "nj", "nk",
                        "ns", "nt", "ntsh", "nz", "pl", "pr", "tr",  "vr", "w",  "zr"})
    endings[o] = {"a", "e", "i", "o", "u"};
  std::vector<std::string> multi;
  for (const auto &[onset, list] : endings)
    for (const auto &e : list)
      multi.push_back(onset + e);
  // The map yields all of b's endings before those of bl, so buu would come ahead of bla. The
  // comparison below is by position, and needs plain alphabetical order.
  std::sort(multi.begin(), multi.end());
  std::vector<std::string> expected;
  // Single letters stand ahead of all longer spellings instead of being sorted among them. The
  // letters c, h, q and x have no glyph of their own.
  for (char c = 'a'; c <= 'z'; ++c)
    if (std::string_view("chqx").find(c) == std::string_view::npos)
      expected.emplace_back(1, c);
  expected.insert(expected.end(), multi.begin(), multi.end());

  std::vector<std::string> actual;
  for (auto s : canonical_spellings())
    actual.push_back(testing::u8(s));
  EXPECT_EQ(actual, expected);
}

TEST(SyllableTable, AliasesAndMissingSpellings) {
  struct Case {
    const char *spelling;
    std::optional<char32_t> syllable, coda;
  };
  // Codas keep the order of the syllables but skip the first 22, which have none. For ka, 0xE49C
  // is offset 0x9C, or 156; less 22 that is 134, so its coda is 0xE686. The ch and x aliases have
  // a coda, while those with c, q, ç or ss have none. Empty braces mean that no glyph is found, as
  // for Ka: lookup does not fold case.
  const Case cases[] = {
      {"ka", 0xE49C, 0xE600 + 0x9C - 22},
      {"qua", 0xE49C, {}},
      {"ca", 0xE49C, {}},
      {"se", 0xE554, 0xE600 + 0x154 - 22},
      {"ce", 0xE554, {}},
      {"çe", 0xE554, {}},
      {"sse", 0xE554, {}},
      {"sha", 0xE555, 0xE73F},
      {"cha", 0xE555, 0xE73F},
      {"xa", 0xE555, 0xE73F},
      {"nxuo", 0xE512, 0xE512 + 0x200 - 22},
      {"a", 0xE400, {}},
      {"h", {}, {}},
      {"c", {}, {}},
      {"q", {}, {}},
      {"x", {}, {}},
      {"ç", {}, {}},
      {"diu", {}, {}},
      {"kui", {}, {}},
      {"yui", {}, {}},
      {"yuo", {}, {}},
      {"zia", {}, {}},
      {"Ka", {}, {}},
      {"", {}, {}},
      {"ntchuu", {}, {}},
      {"ntsha", 0xE51A, 0xE51A + 0x200 - 22},
      {"ntcha", 0xE51A, 0xE51A + 0x200 - 22},
      {"ntxa", 0xE51A, 0xE51A + 0x200 - 22},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.spelling);
    EXPECT_EQ(syllable_cp(u16(c.spelling)), c.syllable);
    EXPECT_EQ(coda_cp(u16(c.spelling)), c.coda);
  }
}

TEST(SyllableTable, EntryOrderPutsCanonicalSpellingsBeforeTheirAliases) {
  auto table = syllable_table();
  std::set<char32_t> seen;
  for (const auto &e : table) {
    // insert reports true only for the first entry of a code point, so exactly that entry must be
    // marked canonical. An alias placed ahead of its canonical spelling fails here. The macro
    // evaluates its arguments once, so the insertion is not repeated.
    EXPECT_EQ(e.canonical, seen.insert(e.cp).second) << testing::u8(e.spelling);
  }
  // Each ch/x pair directly follows its canonical spelling.
  auto at = [&](std::u16string_view s) {
    // A spelling that is not in the table gives the table's size, as find_if then returns the end.
    return std::find_if(table.begin(), table.end(), [&](auto &e) { return e.spelling == s; }) -
           table.begin();
  };
  EXPECT_EQ(at(u"cha"), at(u"sha") + 1);
  EXPECT_EQ(at(u"xa"), at(u"sha") + 2);
  EXPECT_EQ(table[table.size() - 20].spelling, u"qua");
  EXPECT_EQ(table.back().spelling, u"ci");
}

TEST(NumeralTable, OrderAndFullStop) {
  std::u16string keys;
  for (const auto &n : numeral_table())
    keys.push_back(n.key);
  EXPECT_EQ(keys, u"0123456789,!?;:.");
  EXPECT_EQ(numeral_cp(u'0'), 0xE030u);
  EXPECT_EQ(numeral_cp(u':'), 0xE03Eu);
  // The full stop maps to itself; the other 15 keys take 0xE030 to 0xE03E in the order above.
  EXPECT_EQ(numeral_cp(u'.'), 0x2Eu);
  EXPECT_EQ(numeral_cp(u'a'), std::nullopt);
}

TEST(Groups, ConsonantsSpellingsAndNasalForms) {
  // Consonants are named by one capital letter, which need not be their spelling: C is dj, X is ch
  // and Q is tch.
  EXPECT_EQ(group_of_consonant('D'), 0);
  EXPECT_EQ(group_of_consonant('X'), 1);
  EXPECT_EQ(group_of_consonant('J'), 2);
  EXPECT_EQ(group_of_consonant('Q'), 3);
  EXPECT_EQ(group_of_consonant('H'), std::nullopt);
  EXPECT_EQ(consonant_spelling('C'), "dj");
  EXPECT_EQ(consonant_spelling('Q'), "tch");
  EXPECT_EQ(consonant_spelling('X'), "ch");
  EXPECT_EQ(consonant_spelling('K'), "k");
  const std::pair<const char *, const char *> nasal[] = {
      {"b", "mb"}, {"dj", "ndj"}, {"ch", "nsh"}, {"tch", "ntsh"},
      {"m", "nm"}, {"r", "nr"},   {"y", "ny"},   {"s", "ns"}};
  // Where no entry is listed, nasal_form puts n before the spelling, as in nm. Listed forms can
  // change the spelling itself: ch becomes nsh, not nch.
  for (auto [plain, n] : nasal)
    EXPECT_EQ(nasal_form(plain), n);
  // Only the fourteen listed spellings have an entry of their own; the "n" rule makes none.
  int entries = 0;
  for (const auto &g : group_table())
    for (char c : g.cons)
      entries += nasal_form_entry(consonant_spelling(c)).has_value();
  EXPECT_EQ(entries, 14);
  EXPECT_EQ(nasal_form_entry("d"), "nd");
  EXPECT_EQ(nasal_form_entry("tch"), "ntsh");
  EXPECT_EQ(nasal_form_entry("m"), std::nullopt);
  EXPECT_EQ(nasal_form_entry("n"), std::nullopt);
  EXPECT_EQ(nasal_form_entry("nd"), std::nullopt);
  int bare = 0;
  for (const auto &g : group_table())
    for (char c : g.cons)
      bare += has_bare_syllable(c);
  // The twenty group consonants less C, X and Q, whose spellings have no glyph without a vowel.
  EXPECT_EQ(bare, 17);
  EXPECT_FALSE(has_bare_syllable('C'));
  EXPECT_FALSE(has_bare_syllable('X'));
  EXPECT_FALSE(has_bare_syllable('Q'));
}

TEST(Groups, PositionMapCoversExactlyTheGroupedSyllables) {
  auto cps = grouped_code_points();
  EXPECT_EQ(cps.size(), 357u);
  auto plain = std::count_if(cps.begin(), cps.end(), [](char32_t c) { return c < kCodaBase; });
  // The remaining 170 of the 357 are codas.
  EXPECT_EQ(plain, 187);
  // The first number is the group, the second the consonant's place within it. A nasal onset
  // shares the place of its plain consonant, so mbe sits where ba does. Clusters, two-vowel
  // syllables, lone vowels and h have no position. The extra parentheses keep the macro from
  // splitting the braces at their comma.
  EXPECT_EQ(group_position(0xE600), (GroupPosition{1, 0}));
  EXPECT_EQ(hue_of(0xE600), 68);
  EXPECT_EQ(group_position(0xE400), std::nullopt);
  EXPECT_EQ(hue_of(0xE400), std::nullopt);
  EXPECT_EQ(group_position(*syllable_cp(u"ha")), std::nullopt);
  EXPECT_EQ(group_position(*syllable_cp(u"bla")), std::nullopt);
  EXPECT_EQ(group_position(*syllable_cp(u"bia")), std::nullopt);
  EXPECT_EQ(group_position(*syllable_cp(u"ntsho")), (GroupPosition{3, 4}));
  EXPECT_EQ(group_position(*syllable_cp(u"mbe")), (GroupPosition{1, 0}));
  EXPECT_EQ(group_position(*syllable_cp(u"j")), (GroupPosition{2, 4}));

  // No code point is reached from two different consonants.
  std::map<char32_t, std::set<char>> reached;
  // A code point reached from two consonants would have no single group position. The empty ending
  // tries the consonant alone, and spellings without a glyph, such as a bare ch, are skipped.
  for (const auto &g : group_table())
    for (char c : g.cons)
      for (const auto &onset : {consonant_spelling(c), nasal_form(consonant_spelling(c))})
        for (const char *e : {"i", "u", "e", "o", "a", ""})
          for (auto cp :
               {syllable_cp(ascii_to_utf16(onset + e)), coda_cp(ascii_to_utf16(onset + e))})
            if (cp)
              reached[*cp].insert(c);
  for (const auto &[cp, from] : reached)
    EXPECT_EQ(from.size(), 1u) << std::hex << static_cast<unsigned>(cp);
}

TEST(ComposeSyllable, Cases) {
  struct Case {
    char consonant;
    Vowel vowel;
    bool nasal;
    std::u16string g;
    std::string latin;
    std::optional<int> hue;
  };
  using testing::chr;
  // C, X and Q without a vowel give two ASCII characters in place of a glyph, with the letter in
  // lower case when nasal. A nasal form without a glyph of its own borrows the plain one: M with A
  // shows ma but reads nma. H has a hue with a vowel and none alone.
  const Case cases[] = {
      {'D', 'I', false, chr(0xE431), "di", 42},
      {'B', 'A', true, chr(0xE4C4), "mba", 68},
      {'X', std::nullopt, false, u"X+", "ch", 68},
      {'X', std::nullopt, true, u"x+", "nsh", 68},
      {'C', std::nullopt, false, u"-C", "dj", 42},
      {'C', std::nullopt, true, u"-c", "ndj", 42},
      {'Q', std::nullopt, false, u"_Q", "tch", 190},
      {'Q', std::nullopt, true, u"_q", "ntsh", 190},
      {'H', 'A', false, chr(0xE488), "ha", 42},
      {'M', 'A', true, chr(*syllable_cp(u"ma")), "nma", 42},
      {'D', std::nullopt, true, chr(*syllable_cp(u"d")), "nd", 42},
      {'X', 'A', true, chr(*syllable_cp(u"nsha")), "nsha", 68},
      {'H', std::nullopt, false, u"H", "h", std::nullopt},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(1, c.consonant) + (c.vowel ? *c.vowel : '-') + (c.nasal ? "n" : ""));
    EXPECT_EQ(compose_syllable(c.consonant, c.vowel, c.nasal),
              (ComposedSyllable{c.g, c.latin, c.hue}));
  }
  // Every other choice of the twenty group consonants finds a code point.
  for (const auto &g : group_table())
    for (char c : g.cons)
      for (bool nasal : {false, true})
        for (Vowel v : {Vowel{'I'}, Vowel{'U'}, Vowel{'E'}, Vowel{'O'}, Vowel{'A'}, Vowel{}}) {
          auto s = compose_syllable(c, v, nasal);
          bool ascii = s.g.size() == 2;
          EXPECT_EQ(ascii, !v && (c == 'C' || c == 'X' || c == 'Q')) << c;
        }
}

TEST(Recogniser, CandidateList) {
  auto list = recogniser_candidates();
  // Stops the test on a wrong size, so that front and list[1] below are not read from a list too
  // short for them.
  ASSERT_EQ(list.size(), 187u);
  std::set<std::string> nasal_onsets;
  for (const auto &g : group_table())
    for (char c : g.cons)
      nasal_onsets.insert(nasal_form(consonant_spelling(c)));
  int bare = 0, plain = 0, nasal = 0;
  std::set<std::u16string> glyphs;
  for (const auto &c : list) {
    glyphs.insert(c.glyph);
    if (c.latin.size() == 1)
      ++bare;
    else if (nasal_onsets.count(c.latin.substr(0, c.latin.size() - 1)))
      ++nasal;
    else
      ++plain;
  }
  EXPECT_EQ(glyphs.size(), 187u);
  EXPECT_EQ(bare, 17);
  EXPECT_EQ(list.front().latin, "d");
  EXPECT_EQ(list[1].latin, "di");
  // Twenty consonants with five vowels each. The 70 nasal ones are the fourteen listed nasal forms
  // with five vowels, so n-rule forms such as nma are left out.
  EXPECT_EQ(plain, 100);
  EXPECT_EQ(nasal, 70);
}

TEST(ParseSpelling, ReadsOnsetClusterAndVowels) {
  struct Case {
    std::string_view spelling;
    SyllableParts parts;
  };
  // The parts are the consonant's capital letter, whether it is nasal, the second letter of a
  // cluster, and the vowels; 0 stands for an absent letter. An n is nasal only before another
  // consonant: ni has consonant N, while nga is a nasal G.
  const Case cases[] = {
      {"a", {0, false, 0, "a"}},        {"b", {'B', false, 0, ""}},
      {"ma", {'M', false, 0, "a"}},     {"mba", {'B', true, 0, "a"}},
      {"nga", {'G', true, 0, "a"}},     {"ni", {'N', false, 0, "i"}},
      {"dja", {'C', false, 0, "a"}},    {"ndjo", {'C', true, 0, "o"}},
      {"sha", {'X', false, 0, "a"}},    {"nshua", {'X', true, 0, "ua"}},
      {"tshii", {'Q', false, 0, "ii"}}, {"ntshu", {'Q', true, 0, "u"}},
      {"tra", {'T', false, 'r', "a"}},  {"blu", {'B', false, 'l', "u"}},
      {"la", {'L', false, 0, "a"}},     {"ho", {'H', false, 0, "o"}},
      {"ja", {'J', false, 0, "a"}},     {"nsa", {'S', true, 0, "a"}},
  };
  for (const Case &c : cases) {
    std::optional<SyllableParts> got = parse_spelling(c.spelling);
    ASSERT_TRUE(got) << c.spelling;
    EXPECT_EQ(*got, c.parts) << c.spelling;
  }
  // Aliases are refused too: syllable_cp finds xa, but the grammar reads only sha.
  for (std::string_view bad : {"h", "", "xa", "bx", "baaa", "q"})
    EXPECT_FALSE(parse_spelling(bad)) << bad;
}

// The group position table and the grammar read the same consonant from every grouped syllable.
TEST(ParseSpelling, AgreesWithTheGroupPositions) {
  for (char32_t cp : grouped_code_points()) {
    std::optional<SyllableParts> parts = parse_spelling(*spelling_of(cp));
    ASSERT_TRUE(parts) << *spelling_of(cp);
    std::optional<int> g = group_of_consonant(parts->consonant);
    // Must hold before the group is used as an index below.
    ASSERT_TRUE(g) << *spelling_of(cp);
    const auto &cons = group_table()[*g].cons;
    int tempo =
        static_cast<int>(std::find(cons.begin(), cons.end(), parts->consonant) - cons.begin());
    EXPECT_EQ((GroupPosition{*g, tempo}), *group_position(cp)) << *spelling_of(cp);
  }
}

// The família shapes and the yikamu of the font follow from these two attributes.
TEST(GroupTable, FamilyAndPlaceInFamily) {
  // Groups pair up in order, so a group is twice its family plus its place: group 3 is family 1,
  // place 1.
  const int family[] = {0, 0, 1, 1}, place[] = {0, 1, 0, 1};
  for (int g = 0; g < 4; ++g) {
    EXPECT_EQ(family_of_group(g), family[g]) << g;
    EXPECT_EQ(place_in_family(g), place[g]) << g;
  }
}

} // namespace
} // namespace tulondo
