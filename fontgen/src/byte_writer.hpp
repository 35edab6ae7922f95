// Big-endian output for the TrueType tables. Appending grows the buffer; writing over bytes
// already written (checksums, offsets known only later) is bounds-checked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace tulondo::fontgen {

class ByteWriter {
public:
  void u8(std::uint8_t v) { bytes_.push_back(v); }
  void u16(std::uint16_t v) {
    u8(static_cast<std::uint8_t>(v >> 8));
    u8(static_cast<std::uint8_t>(v));
  }
  void i16(std::int16_t v) { u16(static_cast<std::uint16_t>(v)); }
  void u32(std::uint32_t v) {
    u16(static_cast<std::uint16_t>(v >> 16));
    u16(static_cast<std::uint16_t>(v));
  }
  void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
  void i64(std::int64_t v) {
    u32(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v) >> 32));
    u32(static_cast<std::uint32_t>(v));
  }
  // A four-character table tag or vendor id.
  void tag(std::string_view t) {
    if (t.size() != 4)
      throw std::invalid_argument("tag must be four characters");
    for (char c : t)
      u8(static_cast<std::uint8_t>(c));
  }
  void bytes(std::span<const std::uint8_t> b) { bytes_.insert(bytes_.end(), b.begin(), b.end()); }
  // Zero bytes up to the next multiple of `alignment`.
  void pad_to(std::size_t alignment) {
    while (bytes_.size() % alignment)
      u8(0);
  }

  // Overwrites four bytes already written at `at`.
  void put_u32(std::size_t at, std::uint32_t v) {
    if (at > bytes_.size() || bytes_.size() - at < 4)
      throw std::out_of_range("put_u32 past the end of the written bytes");
    for (int i = 0; i < 4; ++i)
      bytes_[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
  }

  std::size_t size() const { return bytes_.size(); }
  const std::vector<std::uint8_t> &data() const { return bytes_; }
  std::vector<std::uint8_t> take() { return std::move(bytes_); }

private:
  std::vector<std::uint8_t> bytes_;
};

// The TrueType checksum: the sum of big-endian 32-bit words, the last one padded with zeros.
inline std::uint32_t table_checksum(std::span<const std::uint8_t> b) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < b.size(); i += 4) {
    std::uint32_t word = 0;
    for (std::size_t k = 0; k < 4; ++k)
      word = (word << 8) | (i + k < b.size() ? b[i + k] : 0u);
    sum += word;
  }
  return sum;
}

} // namespace tulondo::fontgen
