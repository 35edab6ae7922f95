// Raw DEFLATE (RFC 1951) through stb_image's zlib decoder, the same code natively and in the
// page's WebAssembly module.
#pragma once

#include <cstdint>
#include <span>

namespace tulondo::notes {

// Whether `packed` unpacks to exactly out.size() bytes, written into `out`. A stream that would
// produce more is stopped at the end of `out` and refused, so nothing past it is ever written.
bool inflate_exactly(std::span<const std::uint8_t> packed, std::span<std::uint8_t> out);

} // namespace tulondo::notes
