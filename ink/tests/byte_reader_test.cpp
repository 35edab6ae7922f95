// The byte reader refuses a read outside its bytes by itself: it gives zeros, and says so.
#include "tulondo/ink/byte_reader.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>

namespace tulondo::ink {
namespace {

constexpr std::array<std::uint8_t, 8> kBytes = {0x12, 0x34, 0x56, 0x78, 0x9a, 0xbc, 0xde, 0xf0};

TEST(ByteReader, ReadsBothByteOrders) {
  const ByteReader r{kBytes};
  EXPECT_EQ(r.u8(7), 0xf0);
  EXPECT_EQ(r.be16(0), 0x1234);
  EXPECT_EQ(r.be_i16(4), static_cast<std::int16_t>(0x9abc));
  EXPECT_EQ(r.be32(4), 0x9abcdef0u);
  EXPECT_EQ(r.le16(0), 0x3412);
  EXPECT_EQ(r.le32(4), 0xf0debc9au);
  EXPECT_EQ(r.le64(0), 0xf0debc9a78563412u);
  EXPECT_EQ(r.be_f32(0), 5.6904566e-28f); // 0x12345678
  EXPECT_TRUE(r.ok());
}

TEST(ByteReader, RefusesAReadOutsideItsBytes) {
  // Each reads past the end by one byte at least, or from far outside.
  constexpr std::uint64_t kFar = std::numeric_limits<std::uint64_t>::max() - 1;
  struct Case {
    const char *what;
    std::uint64_t (*read)(const ByteReader &);
  };
  const Case cases[] = {
      {"u8 at the end", [](const ByteReader &r) -> std::uint64_t { return r.u8(8); }},
      {"be16 across the end", [](const ByteReader &r) -> std::uint64_t { return r.be16(7); }},
      {"be32 across the end", [](const ByteReader &r) -> std::uint64_t { return r.be32(5); }},
      {"le32 far out", [](const ByteReader &r) -> std::uint64_t { return r.le32(kFar); }},
      {"le64 across the end", [](const ByteReader &r) -> std::uint64_t { return r.le64(1); }},
      {"a record across the end",
       [](const ByteReader &r) -> std::uint64_t { return r.record<4>(6).be32(0); }},
      {"a span across the end",
       [](const ByteReader &r) -> std::uint64_t { return r.span(4, 5).size(); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const ByteReader r{kBytes};
    EXPECT_EQ(c.read(r), 0u);
    EXPECT_FALSE(r.ok());
    // The mark stays: later reads inside the bytes do not clear it.
    EXPECT_EQ(r.u8(0), 0x12);
    EXPECT_FALSE(r.ok());
  }
}

TEST(ByteReader, SlicesCarryTheirOwnMark) {
  const ByteReader r{kBytes};
  const ByteReader inside = r.slice(2, 4);
  EXPECT_EQ(inside.size(), 4u);
  EXPECT_EQ(inside.be16(0), 0x5678);
  EXPECT_EQ(inside.be16(3), 0); // past the slice, though inside its reader
  EXPECT_FALSE(inside.ok());
  EXPECT_TRUE(r.ok());

  const ByteReader outside = r.slice(6, 3);
  EXPECT_EQ(outside.size(), 0u);
  EXPECT_FALSE(outside.ok());
  EXPECT_FALSE(r.ok());
}

TEST(ByteRecord, ReadsItsFieldsAndZerosPastItsEnd) {
  const ByteReader r{kBytes};
  const auto record = r.record<4>(4);
  EXPECT_EQ(record.be32(0), 0x9abcdef0u);
  EXPECT_EQ(record.be16(2), 0xdef0);
  EXPECT_EQ(record.u8(4), 0); // inside the reader, past the record
  EXPECT_EQ(record.be16(3), 0);
  EXPECT_TRUE(r.ok());
}

} // namespace
} // namespace tulondo::ink
