// Mandombe text back to one common Latin spelling per glyph.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tulondo {

// The reverse map: 908 code points → spelling (numerals, canonical spellings, codas + "n").
std::optional<std::u16string_view> reverse_spelling(char32_t cp);
std::size_t reverse_map_size();

std::u16string read_back(std::u16string_view text);

// What the streaming read back learns about glyphs side by side, kept from one call to the next
// so that each pair is decided once for a whole input. One per thread.
class ReadBackScratch {
public:
  ReadBackScratch();
  ~ReadBackScratch();
  ReadBackScratch(const ReadBackScratch &) = delete;
  ReadBackScratch &operator=(const ReadBackScratch &) = delete;
  struct State;
  State &state();

private:
  std::unique_ptr<State> state_;
};

// No unit of text reads back as more than this many bytes of UTF-8 (an apostrophe and the
// longest spelling).
inline constexpr std::size_t kReadBackUtf8PerUnit = 8;
// The read back of `text` as UTF-8, exactly that of read_back, written at `out`, which has room
// for kReadBackUtf8PerUnit bytes per unit of text and as many again; answers the end of what
// was written. Words made only of glyphs that join plainly, most of any Mandombe text, are
// spelt as they are met; any other word is read back as read_back does.
char *write_read_back_utf8(std::u16string_view text, char *out, ReadBackScratch &scratch);

} // namespace tulondo
