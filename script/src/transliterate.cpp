#include "tulondo/transliterate.hpp"
#include "spelling_index.hpp"
#include "tulondo/syllables.hpp"

#include <array>

namespace tulondo {

namespace {

bool is_vowel(char16_t u) {
  return u == u'a' || u == u'e' || u == u'i' || u == u'o' || u == u'u';
}

} // namespace

bool is_white_space_unit(char16_t u) {
  switch (u) {
  case 0x09:
  case 0x0A:
  case 0x0B:
  case 0x0C:
  case 0x0D:
  case 0x20:
  case 0xA0:
  case 0x1680:
  case 0x202F:
  case 0x205F:
  case 0x3000:
  case 0x2028:
  case 0x2029:
  case 0xFEFF:
    return true;
  default:
    return u >= 0x2000 && u <= 0x200A;
  }
}

namespace {

struct Match {
  int length = 0; // 0 when no key begins here
  const SpellingSlot *slot = nullptr;
};

// The longest Syllable-table key at text[o…], walking forward through the packed-prefix table.
// `text` is followed by padding units that begin no spelling, so the walk needs no length check.
Match longest_match(const SpellingIndex &index, const char16_t *text) {
  Match best;
  // The first two units index the direct table; only longer prefixes are hashed.
  std::uint32_t c0 = spelling_code(text[0]);
  const SpellingSlot *slot = &index.direct(c0);
  if (!c0 || !slot->key)
    return best;
  if (slot->syllable)
    best = {1, slot};
  std::uint32_t c1 = spelling_code(text[1]);
  std::uint32_t key = c0 << 5 | c1;
  slot = &index.direct(key);
  if (!c1 || !slot->key)
    return best;
  if (slot->syllable)
    best = {2, slot};
  for (int n = 2; n < kMaxSpellingUnits && slot->extends; ++n) {
    std::uint32_t c = spelling_code(text[n]);
    if (!c)
      break;
    key = key << 5 | c;
    slot = index.find_packed(key);
    if (!slot)
      break;
    if (slot->syllable)
      best = {n + 1, slot};
  }
  return best;
}

// An `n` or `m` closes the syllable before it unless it begins a syllable of two or more letters.
// Most often the next two units begin no key at all, which one direct lookup shows.
bool coda_follows(const SpellingIndex &index, const char16_t *text) {
  if (*text != u'n' && *text != u'm')
    return false;
  std::uint32_t next = spelling_code(text[1]);
  if (!next || !index.direct(spelling_code(*text) << 5 | next).key)
    return true;
  return longest_match(index, text).length < 2;
}

// Numeral-table code points of the ASCII keys, 0 for other units.
struct AsciiNumerals {
  std::array<char32_t, 128> cp{};
  AsciiNumerals() {
    for (const auto &n : numeral_table())
      cp[n.key] = n.cp;
  }
};

char32_t numeral_of(char16_t u) {
  static const AsciiNumerals table;
  return u < 128 ? table.cp[u] : 0;
}

} // namespace

std::string_view token_kind_name(TokenKind kind) {
  constexpr std::string_view names[] = {"nl", "sp", "brk", "pua", "zita", "flag", "lit"};
  return names[static_cast<int>(kind)];
}

namespace {

// Normalises `source` into `text`. Source offsets are written to `offsets` only from the first
// dropped unit on: until then every entry sits at its own index, which is most texts, and the
// tokeniser then needs no offset table at all. Answers whether that held to the end.
bool normalise_into(std::u16string_view source, std::u16string &text,
                    std::vector<std::uint32_t> &offsets) {
  // Sized once for the worst case (nothing dropped) and trimmed at the end. The spare capacity
  // lets the tokeniser pad the text without copying it.
  text.reserve(source.size() + kMaxSpellingUnits);
  text.resize(source.size());
  char16_t *out = text.data();
  std::uint32_t *off = nullptr;
  std::size_t k = 0;
  for (std::size_t i = 0; i < source.size(); ++i) {
    // Runs of ASCII while nothing has been dropped: eight units at a time, without branches, so
    // that the compiler can vectorise the usual case.
    if (!off) {
      while (i + 8 <= source.size()) {
        unsigned any = 0;
        for (std::size_t j = 0; j < 8; ++j)
          any |= source[i + j];
        if (any >= 0x80)
          break;
        for (std::size_t j = 0; j < 8; ++j) {
          char16_t a = source[i + j];
          out[i + j] = static_cast<char16_t>(a + (static_cast<char16_t>(a - u'A') < 26 ? 32 : 0));
        }
        i += 8;
      }
      k = i;
      if (i == source.size())
        break;
    }
    char16_t u = source[i];
    if (u >= 0x80) {
      u = lower_unit(u);
      if (u == 0x25B) {
        u = u'e';
      } else if (u == 0x254) {
        u = u'o';
      } else if (u >= 0x300 && u <= 0x36F && u != 0x327 && k > 0 && is_vowel(out[k - 1])) {
        // An accent on a vowel is dropped; the mark stays inside the vowel's token.
        if (!off) {
          offsets.resize(source.size() + 1);
          off = offsets.data();
          for (std::size_t j = 0; j < k; ++j)
            off[j] = static_cast<std::uint32_t>(j);
        }
        continue;
      } else if (char16_t base = accented_vowel_base(u)) {
        u = base;
      }
    } else if (u >= u'A' && u <= u'Z') {
      u = static_cast<char16_t>(u + 32);
    }
    out[k] = u;
    if (off)
      off[k] = static_cast<std::uint32_t>(i);
    ++k;
  }
  text.resize(k);
  if (!off)
    return true;
  off[k] = static_cast<std::uint32_t>(source.size());
  offsets.resize(k + 1);
  return false;
}

} // namespace

NormalisedText normalise(std::u16string_view source) {
  NormalisedText n;
  if (normalise_into(source, n.text, n.offsets)) {
    n.offsets.resize(n.text.size() + 1);
    for (std::size_t j = 0; j < n.offsets.size(); ++j)
      n.offsets[j] = static_cast<std::uint32_t>(j);
  }
  return n;
}

void tokenise(std::u16string_view source, std::vector<Token> &out, TokeniseScratch &scratch) {
  out.clear();
  std::u16string &normalised = scratch.normalised;
  std::vector<std::uint32_t> &offsets = scratch.offsets;
  normalised.clear();
  offsets.clear();
  const bool identity = normalise_into(source, normalised, offsets);
  const std::size_t length = normalised.size();
  normalised.append(kMaxSpellingUnits, u'\0');
  std::u16string_view text(normalised.data(), length);
  const std::uint32_t *off = offsets.data();
  const SpellingIndex &index = spelling_index();
  out.reserve(text.size() / 2 + 1);

  std::size_t o = 0;
  auto emit = [&](TokenKind kind, std::size_t units, char32_t cp = 0, std::int16_t hue = -1,
                  bool coda = false) {
    std::uint32_t at = static_cast<std::uint32_t>(o), end = static_cast<std::uint32_t>(o + units);
    if (!identity)
      at = off[at], end = off[end];
    out.push_back(Token{kind, coda, hue, cp, at, end});
    o += units;
  };
  while (o < text.size()) {
    char16_t u = text[o];
    // Letters that can begin a spelling come first: they are most of any text, and none of them
    // is white space, an apostrophe or a numeral key, so testing them early changes no result.
    if (spelling_code(u)) {
      Match m = longest_match(index, text.data() + o);
      if (!m.length) {
        emit(TokenKind::flag, 1); // c, h, q, x, ç on their own
        continue;
      }
      std::size_t n = static_cast<std::size_t>(m.length);
      if (m.slot->coda && coda_follows(index, text.data() + o + n)) {
        emit(TokenKind::zita, n + 1, m.slot->coda, m.slot->coda_hue, true);
      } else {
        emit(TokenKind::zita, n, m.slot->syllable, m.slot->syllable_hue);
      }
      continue;
    }
    if (u == u'\n') {
      emit(TokenKind::nl, 1);
      continue;
    }
    if (is_white_space_unit(u)) {
      emit(TokenKind::sp, 1);
      continue;
    }
    if ((u == u'\'' || u == 0x2019) && o > 0 && o + 1 < text.size() &&
        is_letter_unit(text[o - 1]) && is_letter_unit(text[o + 1])) {
      emit(TokenKind::brk, 1);
      continue;
    }
    if (char32_t numeral = numeral_of(u)) {
      emit(TokenKind::pua, 1, numeral);
      continue;
    }
    // A character beyond the first plane is one token, never two halves of a surrogate pair.
    if (u >= 0xD800 && u <= 0xDBFF && o + 1 < text.size() && text[o + 1] >= 0xDC00 &&
        text[o + 1] <= 0xDFFF) {
      emit(TokenKind::lit, 2);
      continue;
    }
    emit(is_letter_unit(u) ? TokenKind::flag : TokenKind::lit, 1);
  }
}

void tokenise(std::u16string_view source, std::vector<Token> &out) {
  TokeniseScratch scratch;
  tokenise(source, out, scratch);
}

std::vector<Token> tokenise(std::u16string_view source) {
  std::vector<Token> out;
  tokenise(source, out);
  return out;
}

std::u16string token_glyph(const Token &token, std::u16string_view source) {
  switch (token.kind) {
  case TokenKind::nl:
    return u"\n";
  case TokenKind::sp:
    return u" ";
  case TokenKind::brk:
    return {};
  case TokenKind::pua:
  case TokenKind::zita: {
    std::u16string g;
    append_code_point(g, token.cp);
    return g;
  }
  default:
    return std::u16string(source.substr(token.at, token.end - token.at));
  }
}

std::u16string token_latin(const Token &token, std::u16string_view source) {
  if (token.kind == TokenKind::nl)
    return u"line break";
  if (token.kind == TokenKind::sp)
    return u"space";
  return std::u16string(source.substr(token.at, token.end - token.at));
}

std::u16string mandombe_text(std::u16string_view source) {
  std::u16string out;
  std::vector<Token> tokens;
  TokeniseScratch scratch;
  mandombe_text(source, out, tokens, scratch);
  return out;
}

void mandombe_text(std::u16string_view source, std::u16string &out, std::vector<Token> &tokens,
                   TokeniseScratch &scratch) {
  out.clear();
  out.reserve(source.size());
  tokenise(source, tokens, scratch);
  for (const Token &t : tokens) {
    switch (t.kind) {
    case TokenKind::nl:
      out.push_back(u'\n');
      break;
    case TokenKind::sp:
      out.push_back(u' ');
      break;
    case TokenKind::brk:
      break;
    case TokenKind::pua:
    case TokenKind::zita:
      append_code_point(out, t.cp);
      break;
    default:
      out.append(source.substr(t.at, t.end - t.at));
    }
  }
}

std::optional<GlideCompletion> glide_completion(std::u16string_view text) {
  auto is_az = [](char16_t u) { return u >= u'a' && u <= u'z'; };
  for (std::size_t len : {5u, 4u, 3u, 2u}) {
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
    if (!result.opts.empty())
      return result;
  }
  return std::nullopt;
}

} // namespace tulondo
