// Raw DEFLATE (RFC 1951) and CRC-32 for the ZIP reader. Natively both come from a system
// library; in the page's WebAssembly module the DEFLATE data is handed to the page's own
// inflater through an import (inflate_wasm.cpp), so neither build carries an inflater of ours.
#pragma once

#include <cstdint>
#include <span>

namespace tulondo::notes {

enum class Inflated {
  exactly, // the stream ended with out full
  longer,  // the stream goes on past the end of out
  shorter, // the stream ended before out was full
  damaged, // not a valid DEFLATE stream, or cut short
};

// Unpacks `packed` into `out`, which is never written past its end: a stream that would produce
// more is stopped there and answered `longer`, whatever it would go on to produce.
Inflated inflate_into(std::span<const std::uint8_t> packed, std::span<std::uint8_t> out);

} // namespace tulondo::notes
