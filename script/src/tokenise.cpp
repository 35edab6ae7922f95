// The glyph tokens of a text as records, and what each token draws and stands for.
#include "tokenise.hpp"

namespace tulondo {

namespace tokeniser {

// Nodes 0 and 1 exist from the start: 0 is kNone, so a zero-filled row means no children, and 1 is
// the root. slot_ must grow in step with next_, since both are indexed by node.
SpellingTrie::SpellingTrie() : code_(0x10000), next_(2), slot_(2, nullptr) {
  // Every unit has its code, so that a step needs no range check.
  for (std::uint32_t u = 0; u < code_.size(); ++u)
    code_[u] = static_cast<std::uint8_t>(spelling_code(static_cast<char16_t>(u)));
  const SpellingIndex &index = spelling_index();
  for (const SpellingEntry &e : syllable_table()) {
    std::uint16_t node = kRoot;
    for (char16_t u : e.spelling) {
      const std::uint32_t c = spelling_code(u);
      if (next_[node][c] == kNone) {
        // The number is taken before the row is added, so the first new node is 2.
        next_[node][c] = static_cast<std::uint16_t>(next_.size());
        next_.emplace_back();
        slot_.push_back(nullptr);
      }
      node = next_[node][c];
    }
    // The trie only points at the index's slots, so the index must outlive it.
    slot_[node] = index.find(e.spelling);
  }
  // Codas are all spellings of syllables, so they add no node.
}

const SpellingTrie &spelling_trie() {
  static const SpellingTrie trie;
  return trie;
}

} // namespace tokeniser

std::string_view token_kind_name(TokenKind kind) {
  // Picked by enumerator value, so the order must follow TokenKind.
  constexpr std::string_view names[] = {"nl", "sp", "brk", "pua", "zita", "flag", "lit"};
  return names[static_cast<int>(kind)];
}

namespace {

using namespace tokeniser;

struct TokenSink {
  const Normalised &normalised;
  std::vector<Token> &out;
  void token(TokenKind kind, std::size_t o, std::size_t units, char32_t cp = 0,
             std::int16_t hue = -1, bool coda = false) {
    // The end is the source offset of the next normalised unit, which keeps a dropped accent
    // inside its token: for e, U+0301, space, the e runs from 0 to 2.
    out.push_back(
        Token{kind, coda, hue, cp, normalised.source_at(o), normalised.source_at(o + units)});
  }
};

} // namespace

void tokenise(std::u16string_view source, std::vector<Token> &out, TokeniseScratch &scratch) {
  out.clear();
  // The normalised text and offsets live in scratch, which must stay untouched until the scan
  // ends.
  const Normalised normalised = normalise_padded(source, scratch);
  out.reserve(normalised.text.size() / 2 + 1);
  TokenSink sink{normalised, out};
  scan(normalised, sink);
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

// `source` must be the text the token was cut from, as at and end are offsets into it.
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
    // Flags and literals draw their source units unchanged, capitals included.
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

} // namespace tulondo
