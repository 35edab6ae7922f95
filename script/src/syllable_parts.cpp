// Reading a canonical spelling as the parts a zita is drawn from: onset consonant (plain or
// nasal), cluster letter, vowels.
#include "tulondo/syllables.hpp"

#include <algorithm>

namespace tulondo {

namespace {

bool is_vowel(char c) {
  return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u';
}

} // namespace

int family_of_group(int g) {
  auto families = family_table();
  auto fam = group_table()[g].fam;
  return static_cast<int>(std::find_if(families.begin(), families.end(),
                                       [&](const Family &f) { return f.name == fam; }) -
                          families.begin());
}

int place_in_family(int g) {
  auto groups = group_table();
  return static_cast<int>(
      std::count_if(groups.begin(), groups.begin() + g,
                    [&](const Group &other) { return other.fam == groups[g].fam; }));
}

std::optional<SyllableParts> parse_spelling(std::string_view s) {
  SyllableParts parts;
  if (s.size() == 1 && is_vowel(s[0])) {
    parts.vowels = std::string(s);
    return parts;
  }
  // The onset: the longest consonant spelling (plain or nasal) the spelling starts with.
  size_t onset = 0;
  auto consider = [&](const std::string &spelling, char key, bool nasal) {
    if (spelling.size() > onset && s.substr(0, spelling.size()) == spelling) {
      onset = spelling.size();
      parts.consonant = key;
      parts.nasal = nasal;
    }
  };
  for (const Group &group : group_table())
    for (char key : group.cons) {
      std::string base = consonant_spelling(key);
      consider(base, key, false);
      consider(nasal_form(base), key, true);
      // Canonical spellings write the `ch` of X and Q as `sh` (ch and x are its aliases).
      if (std::size_t at = base.find("ch"); at != std::string::npos) {
        base.replace(at, 2, "sh");
        consider(base, key, false);
      }
    }
  consider("h", 'H', false);
  if (onset == 0)
    return std::nullopt;
  std::string_view rest = s.substr(onset);
  if (onset == 1 && parts.consonant != 'H' && !rest.empty() && (rest[0] == 'l' || rest[0] == 'r') &&
      rest.size() > 1 && is_vowel(rest[1])) {
    parts.cluster = rest[0];
    rest.remove_prefix(1);
  }
  if (rest.size() > 2 || !std::all_of(rest.begin(), rest.end(), is_vowel))
    return std::nullopt;
  parts.vowels = std::string(rest);
  if (parts.consonant == 'H' && parts.vowels.empty())
    return std::nullopt; // h is never written alone
  return parts;
}

std::optional<std::string> spelling_of(char32_t cp) {
  auto canonical = canonical_spellings();
  std::u16string_view s;
  if (cp >= kSyllableBase && cp <= kSyllableLast)
    s = canonical[cp - kSyllableBase];
  else if (cp >= kCodaBase && cp <= kCodaLast)
    s = canonical[kOneLetterCount + (cp - kCodaBase)];
  else
    return std::nullopt;
  return std::string(s.begin(), s.end());
}

} // namespace tulondo
