// Fixed-width numbers out of a byte span. Every record type checks `has` for its whole extent
// before it reads a field, so the readers themselves need no checks of their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace tulondo::notes {

struct ByteReader {
  std::span<const std::uint8_t> bytes;

  std::uint64_t size() const { return bytes.size(); }
  // Whether [at, at + n) lies inside the bytes; safe for any at and n, however large.
  bool has(std::uint64_t at, std::uint64_t n) const {
    return at <= bytes.size() && n <= bytes.size() - at;
  }
  std::span<const std::uint8_t> slice(std::uint64_t at, std::uint64_t n) const {
    return bytes.subspan(static_cast<std::size_t>(at), static_cast<std::size_t>(n));
  }

  // ZIP numbers are little-endian.
  std::uint16_t le16(std::uint64_t at) const {
    return static_cast<std::uint16_t>(b(at) | b(at + 1) << 8);
  }
  std::uint32_t le32(std::uint64_t at) const {
    return std::uint32_t(le16(at)) | std::uint32_t(le16(at + 2)) << 16;
  }
  std::uint64_t le64(std::uint64_t at) const {
    return std::uint64_t(le32(at)) | std::uint64_t(le32(at + 4)) << 32;
  }

  // The tablet's own records are big-endian.
  std::uint16_t be16(std::uint64_t at) const {
    return static_cast<std::uint16_t>(b(at) << 8 | b(at + 1));
  }
  std::uint32_t be32(std::uint64_t at) const {
    return std::uint32_t(be16(at)) << 16 | std::uint32_t(be16(at + 2));
  }
  float be_f32(std::uint64_t at) const {
    // std::bit_cast is missing from the wasm build's standard library.
    const std::uint32_t bits = be32(at);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
  }

private:
  std::uint32_t b(std::uint64_t at) const { return bytes[static_cast<std::size_t>(at)]; }
};

} // namespace tulondo::notes
