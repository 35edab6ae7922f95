// The glyph tokens of a text as the lines of one JSON array, as `tulondo-cli tokens` prints them.
#pragma once

#include "stream.hpp"

#include "tulondo/transliterate.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tulondo::cli {

// One token as a JSON object, `at` counted over the whole input (`piece_offset` before the
// piece that `t` indexes).
void append_token_json(std::string &out, const Token &t, std::u16string_view piece,
                       std::uint64_t piece_offset);

// Writes tokens through a template per token: a text repeats the same few hundred tokens (the
// same syllable spelt the same way, a space, a full stop), and two of them differ only in `at`,
// so each is formatted once, kept, and copied with its offset after it.
class TokenJsonWriter {
public:
  TokenJsonWriter();
  ~TokenJsonWriter();
  TokenJsonWriter(const TokenJsonWriter &) = delete;
  TokenJsonWriter &operator=(const TokenJsonWriter &) = delete;

  // Appends the tokens of `piece`, which begins `piece_offset` units into the input, each on a
  // line of its own begun with ",\n", or with "[\n" for the input's first token.
  void append(const std::vector<Token> &tokens, std::u16string_view piece,
              std::uint64_t piece_offset, Buffer<char> &out);

private:
  struct Entry;
  std::unique_ptr<Entry[]> entries_;
  std::string scratch_;
};

} // namespace tulondo::cli
