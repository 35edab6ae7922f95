#include "tulondo/read_back.hpp"
#include "tulondo/syllables.hpp"
#include "tulondo/transliterate.hpp"

#include <array>
#include <vector>

namespace tulondo {

namespace {

// Code points from U+E030 (numerals) to U+E7B2 (last coda), plus the plain full stop.
constexpr char32_t kFirst = kNumeralBase;
constexpr char32_t kLast = kCodaLast;

struct ReverseMap {
  std::vector<std::u16string> coda_spellings; // canonical spelling + "n"
  std::vector<std::u16string> numeral_keys;
  std::array<std::u16string_view, kLast - kFirst + 1> by_cp{};
  std::u16string_view full_stop;
  std::size_t size = 0;
};

const ReverseMap &reverse_map() {
  static const ReverseMap m = [] {
    ReverseMap m;
    m.numeral_keys.reserve(numeral_table().size());
    m.coda_spellings.reserve(nasal_coda_table().size());
    // An entry is never replaced once set, so the first spelling met wins: numerals, then the
    // Syllable table (canonical before aliases), then the codas.
    auto set = [&m](char32_t cp, std::u16string_view spelling) {
      std::u16string_view *slot = nullptr;
      if (cp == u'.')
        slot = &m.full_stop;
      else if (cp >= kFirst && cp <= kLast)
        slot = &m.by_cp[cp - kFirst];
      if (slot && slot->empty()) {
        *slot = spelling;
        ++m.size;
      }
    };
    for (const auto &n : numeral_table()) {
      m.numeral_keys.emplace_back(1, n.key);
      set(n.cp, m.numeral_keys.back());
    }
    for (const auto &e : syllable_table())
      set(e.cp, e.spelling);
    for (const auto &e : nasal_coda_table()) {
      m.coda_spellings.push_back(std::u16string(e.spelling) + u"n");
      set(e.cp, m.coda_spellings.back());
    }
    return m;
  }();
  return m;
}

bool is_az(char16_t u) {
  return u >= u'a' && u <= u'z';
}

} // namespace

std::optional<std::u16string_view> reverse_spelling(char32_t cp) {
  const ReverseMap &m = reverse_map();
  std::u16string_view s;
  if (cp == u'.')
    s = m.full_stop;
  else if (cp >= kFirst && cp <= kLast)
    s = m.by_cp[cp - kFirst];
  return s.empty() ? std::nullopt : std::optional(s);
}

std::size_t reverse_map_size() {
  return reverse_map().size;
}

std::u16string read_back(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size() * 3);
  bool have_prev = false;
  std::u16string_view prev_spelling;
  char32_t prev_cp = 0;
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp = text[i];
    std::size_t units = 1;
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      units = 2;
    }
    auto spelling = reverse_spelling(cp);
    if (!spelling) {
      out.append(text.substr(i, units));
      have_prev = false;
      i += units;
      continue;
    }
    // Juxtaposed spellings can read forward as other glyphs (ban + a is bana = ba + na);
    // an apostrophe keeps them apart exactly where that would happen.
    if (have_prev && is_az(prev_spelling.back()) && is_az(spelling->front())) {
      std::u16string joined = std::u16string(prev_spelling) + std::u16string(*spelling);
      std::u16string expected;
      append_code_point(expected, prev_cp);
      append_code_point(expected, cp);
      if (mandombe_text(joined) != expected)
        out.push_back(u'\'');
    }
    out.append(*spelling);
    have_prev = true;
    prev_spelling = *spelling;
    prev_cp = cp;
    i += units;
  }
  return out;
}

} // namespace tulondo
