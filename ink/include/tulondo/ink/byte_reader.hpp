// Fixed-width numbers out of a byte span, for the readers of binary formats: the font's tables
// and the tablet's records are big-endian, the ZIP container little-endian.
//
// Every record checks `has` for its whole extent before it reads a field. The reader does not
// rely on that: a read, slice or span that would reach outside its bytes gives zeros (an empty
// span) instead, and marks the reader as overrun for good, so that a record that forgot a check
// reads nothing of another object's memory and the parse that read it can tell (`ok`). A copy
// or a slice carries a mark of its own, and a reader is read by one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace tulondo::ink {

// N bytes read as one fixed-size record, its place in the reader checked once when it was taken.
// A field outside the N bytes reads 0; the fields' offsets are constants, so those checks cost
// nothing, and a field that goes unused costs no read.
template <std::size_t N> class ByteRecord {
public:
  explicit ByteRecord(const std::uint8_t *bytes) : p_(bytes) {}

  std::uint8_t u8(std::size_t at) const { return at < N ? p_[at] : 0; }
  std::uint16_t be16(std::size_t at) const {
    return at + 2 <= N ? static_cast<std::uint16_t>(p_[at] << 8 | p_[at + 1]) : 0;
  }
  std::uint32_t be32(std::size_t at) const {
    if (at + 4 > N)
      return 0;
    return std::uint32_t(p_[at]) << 24 | std::uint32_t(p_[at + 1]) << 16 |
           std::uint32_t(p_[at + 2]) << 8 | std::uint32_t(p_[at + 3]);
  }
  float be_f32(std::size_t at) const {
    const std::uint32_t bits = be32(at);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
  }

private:
  const std::uint8_t *p_;
};

class ByteReader {
public:
  ByteReader() = default;
  ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::uint64_t size() const { return bytes_.size(); }
  std::span<const std::uint8_t> bytes() const { return bytes_; }
  // Whether [at, at + n) lies inside the bytes; safe for any at and n, however large.
  bool has(std::uint64_t at, std::uint64_t n) const {
    return at <= bytes_.size() && n <= bytes_.size() - at;
  }
  // False once anything was read from outside the bytes.
  bool ok() const { return !overrun_; }

  // The bytes [at, at + n), as they are or as a reader of their own.
  std::span<const std::uint8_t> span(std::uint64_t at, std::uint64_t n) const {
    if (!within(at, n))
      return {};
    return bytes_.subspan(static_cast<std::size_t>(at), static_cast<std::size_t>(n));
  }
  ByteReader slice(std::uint64_t at, std::uint64_t n) const {
    ByteReader part(span(at, n));
    part.overrun_ = !has(at, n);
    return part;
  }

  // The N bytes at `at` as one record; all zeros when they do not lie inside.
  template <std::size_t N> ByteRecord<N> record(std::uint64_t at) const {
    static constexpr std::uint8_t kZeros[N] = {};
    return ByteRecord<N>(within(at, N) ? bytes_.data() + at : kZeros);
  }

  std::uint8_t u8(std::uint64_t at) const { return within(at, 1) ? byte(at) : 0; }

  std::uint16_t be16(std::uint64_t at) const {
    return within(at, 2) ? static_cast<std::uint16_t>(byte(at) << 8 | byte(at + 1)) : 0;
  }
  std::int16_t be_i16(std::uint64_t at) const { return static_cast<std::int16_t>(be16(at)); }
  std::uint32_t be32(std::uint64_t at) const {
    if (!within(at, 4))
      return 0;
    return std::uint32_t(byte(at)) << 24 | std::uint32_t(byte(at + 1)) << 16 |
           std::uint32_t(byte(at + 2)) << 8 | std::uint32_t(byte(at + 3));
  }
  float be_f32(std::uint64_t at) const {
    // std::bit_cast is missing from the wasm build's standard library.
    const std::uint32_t bits = be32(at);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
  }

  std::uint16_t le16(std::uint64_t at) const {
    return within(at, 2) ? static_cast<std::uint16_t>(byte(at) | byte(at + 1) << 8) : 0;
  }
  std::uint32_t le32(std::uint64_t at) const {
    if (!within(at, 4))
      return 0;
    return std::uint32_t(byte(at)) | std::uint32_t(byte(at + 1)) << 8 |
           std::uint32_t(byte(at + 2)) << 16 | std::uint32_t(byte(at + 3)) << 24;
  }
  std::uint64_t le64(std::uint64_t at) const {
    if (!within(at, 8))
      return 0;
    return std::uint64_t(le32(at)) | std::uint64_t(le32(at + 4)) << 32;
  }

private:
  bool within(std::uint64_t at, std::uint64_t n) const {
    if (has(at, n))
      return true;
    overrun_ = true;
    return false;
  }
  std::uint32_t byte(std::uint64_t at) const { return bytes_[static_cast<std::size_t>(at)]; }

  std::span<const std::uint8_t> bytes_;
  mutable bool overrun_ = false;
};

} // namespace tulondo::ink
