/*
 * Checks how a request path is matched to an entry of the embedded table, how an entry is
 * unpacked, and what the security policy text contains. The first two tests share one small table
 * whose entries all hold the same packed bytes, so only the path and type tell them apart. Lookups
 * are therefore compared by the entry's address, not by its content.
 */
#include "resources.hpp"

#include <gtest/gtest.h>

#include <array>

using tulondo::embedded::EmbeddedFile;

namespace {

// "hello" as a Brotli stream (an uncompressed meta-block), so the table needs no packer.
constexpr unsigned char hello_brotli[] = {0x0b, 0x02, 0x80, 0x68, 0x65, 0x6c, 0x6c, 0x6f, 0x03};

// The paths stand in ascending byte order; the name with a space comes first because a space
// (0x20) is less than 'S' (0x53).
constexpr std::array<EmbeddedFile, 4> table = {{
    {"/assets/index-Ab12.js", "text/javascript; charset=utf-8", hello_brotli, 5},
    {"/fonts/Mandombe Single.ttf", "font/ttf", hello_brotli, 5},
    {"/fonts/MandombeSingle.ttf", "font/ttf", hello_brotli, 5},
    {"/index.html", "text/html; charset=utf-8", hello_brotli, 5},
}};

} // namespace

TEST(FindEmbeddedFile, AnswersOnlyPathsOfTheTable) {
  struct Case {
    std::string_view request;
    const EmbeddedFile *expected;
  };
  // Escapes are decoded before the comparison, so %69 matches 'i'. A '%' without two hex digits
  // after it matches nothing, and neither does a path that continues after a decoded NUL.
  const Case cases[] = {
      {"/index.html", &table[3]},
      {"/", &table[3]},
      {"/fonts/MandombeSingle.ttf", &table[2]},
      {"/fonts/Mandombe%20Single.ttf", &table[1]},
      {"/assets/index-Ab12.js", &table[0]},
      {"/assets/%69ndex-Ab12.js", &table[0]},
      {"/assets/index-ab12.js", nullptr}, // case matters
      {"/index.html/", nullptr},
      {"index.html", nullptr},
      {"/assets/", nullptr},
      {"/../index.html", nullptr}, // never resolved against anything
      {"/etc/passwd", nullptr},
      {"/index.html%00.png", nullptr},
      {"/index.htm%", nullptr},
      {"/index.htm%6", nullptr},
      {"/index.htm%zz", nullptr},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(tulondo::find_embedded_file(table, c.request), c.expected) << c.request;
  }
}

TEST(Decompress, GivesTheServedBytesAndRefusesADamagedStream) {
  EXPECT_EQ(tulondo::decompress(table[3]), "hello");

  // The stream itself is intact and yields 5 bytes; only the declared size of 4 disagrees, and
  // that alone must give nullopt.
  const EmbeddedFile wrong_size{"/x", "text/plain", hello_brotli, 4};
  EXPECT_EQ(tulondo::decompress(wrong_size), std::nullopt);
  constexpr unsigned char cut[] = {0x0b, 0x02, 0x80, 0x68, 0x65};
  const EmbeddedFile truncated{"/x", "text/plain", cut, 5};
  EXPECT_EQ(tulondo::decompress(truncated), std::nullopt);
}

TEST(ContentSecurityPolicy, ListsTheDigestsAndNoNetworkSource) {
  const std::array<std::string_view, 2> digests = {"'sha256-AAAA'", "'sha256-BBBB'"};
  const std::string policy = tulondo::content_security_policy(digests);
  EXPECT_NE(policy.find("script-src 'self' 'wasm-unsafe-eval' 'sha256-AAAA' 'sha256-BBBB';"),
            std::string::npos)
      << policy;
  EXPECT_NE(policy.find("default-src 'self'"), std::string::npos);
  EXPECT_NE(policy.find("object-src 'none'"), std::string::npos);
  for (const std::string_view network : {"http:", "https:", "ws:", "*", "unsafe-eval'"}) {
    // 'wasm-unsafe-eval' is allowed; plain 'unsafe-eval' is not.
    std::string without_wasm = policy;
    // The quoted token is 16 characters plus 2 quotes, hence 18. It has to go first because its
    // tail would match the search for "unsafe-eval'". Were it absent, erase would throw
    // std::out_of_range.
    without_wasm.erase(without_wasm.find("'wasm-unsafe-eval'"), 18);
    EXPECT_EQ(without_wasm.find(network), std::string::npos) << network;
  }
}
