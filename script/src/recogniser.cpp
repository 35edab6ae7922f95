/*
 * Lists each distinct glyph that the consonants of the group table compose, plain and nasal, alone
 * where a bare syllable exists and with every vowel of kVowelOrder, in table order.
 */
#include "tulondo/recogniser.hpp"
#include "tulondo/syllables.hpp"

#include <algorithm>

namespace tulondo {

std::vector<Candidate> recogniser_candidates() {
  std::vector<Candidate> list;
  auto add = [&list](ComposedSyllable s) {
    if (s.g.empty())
      return;
    // Several spellings may reach one glyph; the first keeps its latin.
    bool listed =
        std::any_of(list.begin(), list.end(), [&](const Candidate &c) { return c.glyph == s.g; });
    if (!listed)
      list.push_back({std::move(s.g), std::move(s.latin)});
  };
  for (const Group &group : group_table()) {
    for (char c : group.cons) {
      for (bool nasal : {false, true}) {
        if (has_bare_syllable(c))
          add(compose_syllable(c, std::nullopt, nasal));
        for (char v : kVowelOrder)
          add(compose_syllable(c, v, nasal));
      }
    }
  }
  return list;
}

} // namespace tulondo
