// Where a long text may be divided so that handling the parts one after the other gives what the
// whole text gives. Streaming converters cut their input only at such places.
#pragma once

namespace tulondo {

// True when the tokens of text[..at) followed by those of text[at..) (offsets moved on by `at`)
// are exactly the tokens of the whole text, where `before` is text[at - 1] and `after` is
// text[at]. Holds between white space and anything else but an apostrophe or a combining mark,
// and between two units that no spelling has side by side.
bool tokenise_may_divide(char16_t before, char16_t after);

// The same for read back: true when the read-back of text[..at) followed by that of text[at..)
// is the read-back of the whole text. Holds next to white space.
bool read_back_may_divide(char16_t before, char16_t after);

} // namespace tulondo
