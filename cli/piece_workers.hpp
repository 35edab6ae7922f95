// The pieces of a text converted on worker threads, several at once, and written in order.
// Pieces are cut where the text may be divided, so each converts on its own to the output it
// has as part of the whole; only the order of writing ties them together.
#pragma once

#include "stream.hpp"

#include "tulondo/transliterate.hpp"

#include <string_view>

namespace tulondo::cli {

// Appends the output of one piece to `out`; `scratch` is the worker's own.
using ConvertPiece = void (*)(std::u16string_view piece, Buffer<char> &out,
                              TokeniseScratch &scratch);

// Reads every piece of `reader` and writes what `convert` makes of each to `output`, in input
// order, until the input ends, reading fails or writing fails. `workers` threads convert;
// at most twice as many pieces are held at once.
void convert_pieces(TextReader &reader, Output &output, ConvertPiece convert, unsigned workers);

// Workers for this machine: its processors but one, which reads and writes, and at most three.
unsigned piece_workers();

} // namespace tulondo::cli
