// The quiz's distractor picker.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace tulondo {

// Up to three other Syllable-table spellings of the same length as `spelling`, never one that
// shares the code point `cp`; deterministic in (spelling length, cp).
std::vector<std::u16string_view> pick_distractors(std::u16string_view spelling,
                                                  std::optional<char32_t> cp);

} // namespace tulondo
