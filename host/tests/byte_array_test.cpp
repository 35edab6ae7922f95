/*
 * Table tests for the two parsers that turn text into bytes, one reading a JSON array of numbers
 * and the other Base64. Malformed input must give nullopt, while empty but valid input gives an
 * empty vector, so the two outcomes stay distinct.
 */
#include "byte_array.hpp"

#include <gtest/gtest.h>

using Bytes = std::vector<std::uint8_t>;

TEST(BytesFromJsonArray, AcceptsOnlyIntegersFrom0To255) {
  struct Case {
    std::string_view json;
    std::optional<Bytes> expected;
  };
  // Whole values written as 1.0 or 1e2 are refused too: only plain digits without leading zeros
  // count, and nothing but spaces may surround the array.
  const Case cases[] = {
      {"[]", Bytes{}},
      {"[104,105]", Bytes{104, 105}},
      {" [ 0 , 255 ,7 ] ", Bytes{0, 255, 7}},
      {"[256]", std::nullopt},
      {"[-1]", std::nullopt},
      {"[1.5]", std::nullopt},
      {"[1.0]", std::nullopt},
      {"[1e2]", std::nullopt},
      {"[007]", std::nullopt},
      {"[\"1\"]", std::nullopt},
      {"[null]", std::nullopt},
      {"[true]", std::nullopt},
      {"[[1]]", std::nullopt},
      {"[1,]", std::nullopt},
      {"[,1]", std::nullopt},
      {"[1 2]", std::nullopt},
      {"[1", std::nullopt},
      {"[1]x", std::nullopt},
      {"{\"0\":1}", std::nullopt},
      {"", std::nullopt},
      {"[1000]", std::nullopt},
  };
  for (const auto &c : cases)
    EXPECT_EQ(tulondo::bytes_from_json_array(c.json), c.expected) << c.json;
}

TEST(BytesFromBase64, DecodesPaddedBase64AndRefusesTheRest) {
  struct Case {
    std::string_view text;
    std::optional<Bytes> expected;
  };
  // "AP8=" carries the sextets 0, 15, 60, whose first 16 bits are the bytes 0 and 255.
  const Case cases[] = {
      {"", Bytes{}},
      {"aGk=", Bytes{'h', 'i'}},
      {"aGkh", Bytes{'h', 'i', '!'}},
      {"aA==", Bytes{'h'}},
      {"AP8=", Bytes{0, 255}},
      {"aGk", std::nullopt},
      {"aG=k", std::nullopt},
      {"AB=A", std::nullopt},
      {"a===", std::nullopt},
      {"aGk=aGk=", std::nullopt},
      {"not base64!", std::nullopt},
      {"aG k", std::nullopt},
  };
  for (const auto &c : cases)
    EXPECT_EQ(tulondo::bytes_from_base64(c.text), c.expected) << c.text;
}
