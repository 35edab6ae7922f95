// The glide completion of a text's last syllable: the vowels that may follow its i or u.
#include "normalise.hpp"
#include "tulondo/syllables.hpp"

namespace tulondo {

using tokeniser::is_vowel;

std::optional<GlideCompletion> glide_completion(std::u16string_view text) {
  auto is_az = [](char16_t u) { return u >= u'a' && u <= u'z'; };
  // Tails are tried longest first, so the fullest spelling that can be completed wins over a
  // shorter one inside it.
  for (std::size_t len : {5u, 4u, 3u, 2u}) {
    // Without this, the unsigned subtraction below would wrap and substr would throw.
    if (len > text.size())
      continue;
    std::u16string stem;
    for (char16_t u : text.substr(text.size() - len))
      stem.push_back(lower_unit(u));
    bool letters = true;
    for (char16_t u : stem)
      letters = letters && is_az(u);
    if (!letters || (stem.back() != u'i' && stem.back() != u'u') || !syllable_cp(stem))
      continue;
    // A consonant just before the tail means it cuts into a cluster: for a text ending in "mbi",
    // the tail "bi" is refused because of the m.
    if (len < text.size()) {
      char16_t before = lower_unit(text[text.size() - len - 1]);
      if (is_az(before) && !is_vowel(before))
        continue;
    }
    GlideCompletion result{stem, {}};
    for (char16_t v : std::u16string_view(u"aeiou")) {
      std::u16string key = stem + v;
      if (syllable_cp(key))
        result.opts.push_back({v, key});
    }
    // A stem that no vowel extends does not end the search; shorter tails still get their turn.
    if (!result.opts.empty())
      return result;
  }
  return std::nullopt;
}

} // namespace tulondo
