#include "tulondo/learn.hpp"
#include "tulondo/syllables.hpp"

#include <algorithm>
#include <cstdint>

namespace tulondo {

std::vector<std::u16string_view> pick_distractors(std::u16string_view spelling,
                                                  std::optional<char32_t> cp) {
  std::vector<std::u16string_view> candidates;
  for (const auto &e : syllable_table()) {
    if (e.spelling.size() == spelling.size() && (!cp || e.cp != *cp) && e.spelling != spelling)
      candidates.push_back(e.spelling);
  }
  std::vector<std::u16string_view> chosen;
  if (candidates.empty())
    return chosen;
  std::sort(candidates.begin(), candidates.end());
  const std::uint64_t count = candidates.size();
  const std::uint64_t seed = cp ? *cp : spelling.size();
  const std::uint64_t start = seed * 7919 % count;
  // The stride of 97 revisits its start after count / gcd(count, 97) steps; stopping there ends
  // the walk even for a candidate count that is a multiple of 97.
  std::uint64_t i = start;
  do {
    std::u16string_view c = candidates[i % count];
    if (std::find(chosen.begin(), chosen.end(), c) == chosen.end())
      chosen.push_back(c);
    i = (i + 97) % count;
  } while (chosen.size() < 3 && chosen.size() < count && i != start);
  return chosen;
}

} // namespace tulondo
