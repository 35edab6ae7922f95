// In the page's WebAssembly module, DEFLATE through the page's inflater, which the module
// imports (app/core/inflate.ts): Debian's Emscripten brings neither zlib nor libdeflate to build
// in. It answers the same four outcomes the native inflater does. CRC-32 is computed here, eight
// bytes at a time, as no call out of the module would be faster.
#include "inflate.hpp"
#include "tulondo/notes/zip.hpp"

#include <array>

// Unpacks `packed_length` bytes at `packed` into the `out_length` bytes at `out` and never past
// them; answers an Inflated as a number.
extern "C" __attribute__((import_module("tulondo"), import_name("inflate_raw"))) std::int32_t
tl_inflate_raw(const std::uint8_t *packed, std::uint32_t packed_length, std::uint8_t *out,
               std::uint32_t out_length);

namespace tulondo::notes {

Inflated inflate_into(std::span<const std::uint8_t> packed, std::span<std::uint8_t> out) {
  // Memory addresses and sizes are 32-bit here, so the spans always fit.
  switch (tl_inflate_raw(packed.data(), static_cast<std::uint32_t>(packed.size()), out.data(),
                         static_cast<std::uint32_t>(out.size()))) {
  case 0:
    return Inflated::exactly;
  case 1:
    return Inflated::longer;
  case 2:
    return Inflated::shorter;
  default:
    return Inflated::damaged;
  }
}

namespace {

// Eight tables of 256: slicing by eight bytes at a time.
constexpr std::array<std::array<std::uint32_t, 256>, 8> make_crc_tables() {
  std::array<std::array<std::uint32_t, 256>, 8> t{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int k = 0; k < 8; ++k)
      c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[0][i] = c;
  }
  for (std::uint32_t i = 0; i < 256; ++i)
    for (int s = 1; s < 8; ++s)
      t[s][i] = (t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xFF];
  return t;
}
constexpr auto kCrcTables = make_crc_tables();

} // namespace

std::uint32_t crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc) {
  const auto &t = kCrcTables;
  std::uint32_t c = ~crc;
  std::size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    const std::uint32_t lo = c ^ (std::uint32_t(bytes[i]) | std::uint32_t(bytes[i + 1]) << 8 |
                                  std::uint32_t(bytes[i + 2]) << 16 |
                                  std::uint32_t(bytes[i + 3]) << 24);
    c = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^
        t[3][bytes[i + 4]] ^ t[2][bytes[i + 5]] ^ t[1][bytes[i + 6]] ^ t[0][bytes[i + 7]];
  }
  for (; i < bytes.size(); ++i)
    c = t[0][(c ^ bytes[i]) & 0xFF] ^ (c >> 8);
  return ~c;
}

} // namespace tulondo::notes
