// Latin text to Mandombe glyph tokens, and the glide completion of the text's last syllable.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tulondo {

enum class TokenKind : std::uint8_t { nl, sp, brk, pua, zita, flag, lit };

std::string_view token_kind_name(TokenKind kind);

// A glyph token, compactly: the source slice it stands for is [at, end) in UTF-16 code units.
// `g` and `latin` of the full record are derived from it (see token_glyph / token_latin).
struct Token {
  TokenKind kind;
  bool coda;        // a zita carrying a nasal coda
  std::int16_t hue; // group hue in degrees, or -1 when the zita has no group
  char32_t cp;      // zita and pua only, else 0
  std::uint32_t at;
  std::uint32_t end;
  friend bool operator==(const Token &, const Token &) = default;
};

struct NormalisedText {
  std::u16string text;
  // offsets[k] is the source offset of text[k]; one final entry holds the source length.
  std::vector<std::uint32_t> offsets;
};

NormalisedText normalise(std::u16string_view source);

// Working buffers of the tokeniser. Passing the same one to every call reuses its memory, so
// that tokenising again and again allocates nothing once the buffers have grown to the text.
struct TokeniseScratch {
  std::u16string normalised;
  std::vector<std::uint32_t> offsets;
  // The converter's spelling codes of each unit and the two after it.
  std::vector<std::uint16_t> packed_codes;
};

// Puts the tokens of `source` in `out` (cleared first). Linear in the length of the text.
// Tokens never cross white space: each white-space unit is a token of its own, and the tokens
// between two of them depend only on the text between them.
void tokenise(std::u16string_view source, std::vector<Token> &out, TokeniseScratch &scratch);
void tokenise(std::u16string_view source, std::vector<Token> &out);
std::vector<Token> tokenise(std::u16string_view source);

// What to draw: a line feed, one space, nothing, the code point's character, or the source slice.
std::u16string token_glyph(const Token &token, std::u16string_view source);
// The source slice, or the fixed words "line break" and "space".
std::u16string token_latin(const Token &token, std::u16string_view source);

// The glyph texts of every token joined with nothing between.
std::u16string mandombe_text(std::u16string_view source);
// The same into `out`, with working buffers given, for callers that convert many texts. It
// writes the glyphs as the tokeniser finds them, keeping no token records.
void mandombe_text(std::u16string_view source, std::u16string &out, TokeniseScratch &scratch);

// How a converter writes the carriage return of a CR LF line end: as the space of its `sp`
// token, or as it was, for text that goes back to a file.
enum class LineEnds { spaced, kept };
// The Mandombe text of `source` as UTF-8, written at `out`, which has room for three bytes per
// source unit; answers the end of what was written.
char *write_mandombe_utf8(std::u16string_view source, char *out, TokeniseScratch &scratch,
                          LineEnds line_ends);

struct GlideOption {
  char16_t v;         // vowel letter a e i o u
  std::u16string key; // Syllable-table spelling stem + v
  friend bool operator==(const GlideOption &, const GlideOption &) = default;
};
struct GlideCompletion {
  std::u16string stem;
  std::vector<GlideOption> opts;
  friend bool operator==(const GlideCompletion &, const GlideCompletion &) = default;
};
std::optional<GlideCompletion> glide_completion(std::u16string_view text);

// Unicode helpers over single UTF-16 code units, from tables generated from UnicodeData.txt.
char16_t lower_unit(char16_t unit); // simple lower case; U+0130 is kept as it is
bool is_letter_unit(char16_t unit); // general category L
// The white space of the tokeniser: every unit of it is an `sp` or `nl` token of its own.
bool is_white_space_unit(char16_t unit);
// The bare vowel a e i o u a precomposed unit decomposes to (vowel + marks in U+0300–U+036F,
// no cedilla), or 0.
char16_t accented_vowel_base(char16_t unit);

} // namespace tulondo
