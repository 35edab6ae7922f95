/*
 * Checks the wrong answers offered beside a spelling: pick_distractors is run on hand-picked
 * spellings, then on the whole syllable table, where each entry must get three distinct spellings
 * of its own length.
 */
#include "test_util.hpp"
#include "tulondo/learn.hpp"
#include "tulondo/syllables.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace tulondo {
namespace {

using testing::u8;

std::vector<std::string> picks(std::u16string_view s, std::optional<char32_t> cp) {
  std::vector<std::string> out;
  for (auto d : pick_distractors(s, cp))
    out.push_back(u8(d));
  return out;
}

TEST(PickDistractors, KaWalksTheTwoLetterSpellingsAndOddLengthsGetNone) {
  EXPECT_EQ(picks(u"ka", 0xE49C), (std::vector<std::string>{"te", "sa", "pu"}));
  EXPECT_TRUE(picks(u"nshuoa", std::nullopt).empty()); // no key has six letters
  // Without a code point the walk starts at length × 7919 among the 325 other three-letter keys
  // and only the spelling itself is left out.
  auto mbu = picks(u"mbu", std::nullopt);
  ASSERT_EQ(mbu.size(), 3u);
  std::vector<std::u16string_view> three;
  for (const auto &e : syllable_table())
    if (e.spelling.size() == 3 && e.spelling != u"mbu")
      three.push_back(e.spelling);
  std::sort(three.begin(), three.end());
  ASSERT_EQ(three.size(), 325u);
  // 3 × 7919 = 23757, and 23757 mod 325 = 32, so the walk begins at index 32 of the sorted keys;
  // the next pick lies 97 places on, at 129.
  EXPECT_EQ(mbu[0], u8(three[3 * 7919 % 325]));
  EXPECT_EQ(mbu[1], u8(three[(3 * 7919 + 97) % 325]));
}

TEST(PickDistractors, NeverOffersTheAnswerOrItsOtherSpellings) {
  for (const auto &e : syllable_table()) {
    auto chosen = pick_distractors(e.spelling, e.cp);
    std::set<std::u16string_view> distinct(chosen.begin(), chosen.end());
    EXPECT_EQ(distinct.size(), chosen.size());
    EXPECT_EQ(chosen.size(), 3u) << u8(e.spelling);
    for (auto d : chosen) {
      EXPECT_EQ(d.size(), e.spelling.size());
      // Compares code points, not text: "ka" and "ca" are both 0xE49C, so offering one for the
      // other would give a second right answer.
      EXPECT_NE(syllable_cp(d), e.cp) << u8(e.spelling) << " offered " << u8(d);
    }
  }
}

} // namespace
} // namespace tulondo
