// The pieces of a text converted on worker threads, several at once, and written in order.
// Pieces are cut where the text may be divided, so each converts on its own to the output it
// has as part of the whole; only the order of writing ties them together.
#pragma once

#include "stream.hpp"
#include "token_json.hpp"

#include "tulondo/read_back.hpp"
#include "tulondo/transliterate.hpp"

#include <cstdint>
#include <string_view>
#include <vector>

namespace tulondo::cli {

// What a worker keeps from one piece to the next, so that converting allocates little once
// the buffers have grown, and the tokens' templates last the whole input.
struct PieceScratch {
  TokeniseScratch tokenise;
  ReadBackScratch read_back;
  std::vector<Token> tokens;
  TokenJsonWriter token_json;
};

// Appends the output of one piece, which begins `offset` UTF-16 code units into the input, to
// `out`; `scratch` is the worker's own.
using ConvertPiece = void (*)(std::u16string_view piece, std::uint64_t offset, Buffer<char> &out,
                              PieceScratch &scratch);

// Reads every piece of `reader` and writes what `convert` makes of each to `output`, in input
// order, until the input ends, reading fails or writing fails. `workers` threads convert;
// at most twice as many pieces are held at once. With `part_units`, a piece longer than that
// is handed out in parts of about that length, cut where the reader's rule allows, for a
// command whose output is much larger than its input. Answers how many were handed out.
std::size_t convert_pieces(TextReader &reader, Output &output, ConvertPiece convert,
                           unsigned workers, std::size_t part_units = 0);

// Workers for this machine: its processors but one, which reads and writes, and at most three.
unsigned piece_workers();

} // namespace tulondo::cli
