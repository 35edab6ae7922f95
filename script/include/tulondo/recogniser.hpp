// What the handwriting recogniser can recognise.
#pragma once

#include <string>
#include <vector>

namespace tulondo {

struct Candidate {
  std::u16string glyph; // glyph text in the Mandombe face (one or two characters)
  std::string latin;
};

// 187 candidates: per group and consonant, plain then nasal, the bare form (when the consonant
// has one) then the vowels I U E O A; a glyph already listed is skipped. The order breaks ties.
std::vector<Candidate> recogniser_candidates();

} // namespace tulondo
