// The packer run over the stand-in page, read back through the server's lookup.
#include <glib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "resources.hpp"

namespace fs = std::filesystem;
using tulondo::embedded::files;
using tulondo::embedded::script_digests;

namespace {

// Binary mode keeps the bytes exact for hashing and comparing; a file that cannot be opened reads
// as an empty string.
std::string contents(const fs::path &file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Builds a Content-Security-Policy hash source, single quotes included: the 32 raw digest bytes,
// not their hex form, become 44 Base64 characters.
std::string sha256_source(const std::string &bytes) {
  GChecksum *checksum = g_checksum_new(G_CHECKSUM_SHA256);
  g_checksum_update(checksum, reinterpret_cast<const guchar *>(bytes.data()),
                    static_cast<gssize>(bytes.size()));
  guint8 digest[32];
  // Passed in as the buffer's capacity and set by GLib to the number of bytes written.
  gsize length = sizeof digest;
  g_checksum_get_digest(checksum, digest, &length);
  g_checksum_free(checksum);
  gchar *base64 = g_base64_encode(digest, length);
  std::string source = "'sha256-" + std::string(base64) + "'";
  g_free(base64);
  return source;
}

} // namespace

TEST(EmbeddedTable, HoldsEveryFileOfThePageWithItsBytes) {
  const fs::path dist = TULONDO_FIXTURE_DIST;
  std::size_t on_disk = 0;
  for (const auto &entry : fs::recursive_directory_iterator(dist)) {
    if (!entry.is_regular_file())
      continue;
    ++on_disk;
    // The lookup key is the path below the page folder with a leading slash, such as
    // "/assets/fixture.js".
    const std::string path = "/" + entry.path().lexically_relative(dist).generic_string();
    const auto *file = tulondo::find_embedded_file(files, path);
    ASSERT_NE(file, nullptr) << path;
    // A failed decompression is nullopt, which equals no string, so it fails here even for an
    // empty file.
    EXPECT_EQ(tulondo::decompress(*file), contents(entry.path())) << path;
  }
  // The loop proves that no file is missing; equal counts also rule out extra or duplicate
  // entries.
  EXPECT_EQ(files.size(), on_disk);
  EXPECT_TRUE(std::is_sorted(files.begin(), files.end(),
                             [](const auto &a, const auto &b) { return a.path < b.path; }));
}

TEST(EmbeddedTable, TypesFilesByExtension) {
  struct Case {
    std::string_view path, type;
  };
  const Case cases[] = {
      {"/index.html", "text/html; charset=utf-8"},
      {"/assets/fixture.js", "text/javascript; charset=utf-8"},
      {"/assets/fixture.css", "text/css; charset=utf-8"},
      {"/fonts/MandombeSingle.ttf", "font/ttf"},
      {"/manifest.webmanifest", "application/manifest+json"},
  };
  for (const auto &c : cases) {
    const auto *file = tulondo::find_embedded_file(files, c.path);
    ASSERT_NE(file, nullptr) << c.path;
    EXPECT_EQ(file->content_type, c.type) << c.path;
  }
}

TEST(EmbeddedTable, DigestsTheScriptFilesAndTheInlineScripts) {
  const fs::path dist = TULONDO_FIXTURE_DIST;
  // Order matters, as digests are compared by index: the script file comes first, then the inline
  // script, whose text must match the page's byte for byte.
  const std::string expected[] = {
      sha256_source(contents(dist / "assets/fixture.js")),
      sha256_source("window.fixtureInline = \"ran\";"),
  };
  // Stops the test on a count mismatch, so the loop cannot index past the end of expected.
  ASSERT_EQ(script_digests.size(), std::size(expected));
  for (std::size_t i = 0; i < script_digests.size(); ++i) {
    EXPECT_EQ(script_digests[i], expected[i]);
  }
}
