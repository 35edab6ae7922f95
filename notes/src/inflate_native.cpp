// Natively, DEFLATE and CRC-32 through libdeflate, which unpacks a whole buffer at once into
// one of a fixed size.
#include "inflate.hpp"
#include "tulondo/notes/zip.hpp"

#include <libdeflate.h>

#include <memory>

namespace tulondo::notes {

namespace {

struct FreeDecompressor {
  void operator()(libdeflate_decompressor *d) const { libdeflate_free_decompressor(d); }
};

} // namespace

Inflated inflate_into(std::span<const std::uint8_t> packed, std::span<std::uint8_t> out) {
  // About 32 KiB of tables, made once per thread rather than once per entry (and tried again
  // for the next entry when memory was short).
  thread_local std::unique_ptr<libdeflate_decompressor, FreeDecompressor> decompressor;
  if (!decompressor)
    decompressor.reset(libdeflate_alloc_decompressor());
  if (!decompressor)
    return Inflated::damaged;
  // An empty span may have no address at all; the library is always given one.
  std::uint8_t none = 0;
  const std::uint8_t *from = packed.empty() ? &none : packed.data();
  std::uint8_t *to = out.empty() ? &none : out.data();
  std::size_t written = 0;
  switch (libdeflate_deflate_decompress(decompressor.get(), from, packed.size(), to, out.size(),
                                        &written)) {
  case LIBDEFLATE_SUCCESS:
    return written == out.size() ? Inflated::exactly : Inflated::shorter;
  case LIBDEFLATE_INSUFFICIENT_SPACE:
    return Inflated::longer;
  default:
    return Inflated::damaged;
  }
}

std::uint32_t crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc) {
  return libdeflate_crc32(crc, bytes.data(), bytes.size());
}

} // namespace tulondo::notes
