// The scripts' digests for the content security policy: SHA-256 through GLib, and the inline
// scripts found in an HTML file.
#include "script_digests.hpp"

#include <glib.h>

#include <algorithm>

namespace tulondo::embed {

std::string sha256_source(std::string_view bytes) {
  GChecksum *checksum = g_checksum_new(G_CHECKSUM_SHA256);
  g_checksum_update(checksum, reinterpret_cast<const guchar *>(bytes.data()),
                    static_cast<gssize>(bytes.size()));
  guint8 digest[32];
  gsize length = sizeof digest;
  // The length goes in as the buffer's capacity and comes back as the bytes written, 32 for
  // SHA-256, which encode to 44 base64 characters.
  g_checksum_get_digest(checksum, digest, &length);
  g_checksum_free(checksum);
  gchar *base64 = g_base64_encode(digest, length);
  // The single quotes are part of the policy's syntax.
  std::string source = "'sha256-" + std::string(base64) + "'";
  g_free(base64);
  return source;
}

namespace {

std::string lower_ascii(std::string_view text) {
  std::string lowered(text);
  std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                 [](unsigned char c) { return static_cast<char>(g_ascii_tolower(c)); });
  return lowered;
}

} // namespace

std::vector<std::string> inline_scripts(std::string_view html) {
  std::vector<std::string> bodies;
  // Matching ignores case on this copy; lowering ASCII byte for byte keeps the length, so offsets
  // found here also hold in html.
  const std::string lowered = lower_ascii(html);
  std::size_t at = 0;
  while ((at = lowered.find("<script", at)) != std::string::npos) {
    const std::size_t tag_end = lowered.find('>', at);
    if (tag_end == std::string::npos)
      break;
    const std::string_view tag = std::string_view(lowered).substr(at, tag_end - at);
    const std::size_t close = lowered.find("</script", tag_end);
    if (close == std::string::npos)
      break;
    // The whitespace before src keeps an attribute such as data-src from matching.
    const bool external = tag.find(" src=") != std::string_view::npos ||
                          tag.find("\tsrc=") != std::string_view::npos ||
                          tag.find("\nsrc=") != std::string_view::npos;
    // Cut from html, not the lowered copy, because the digest covers the exact bytes:
    // "<SCRIPT>Go()</script>" has tag_end 7 and close 12, giving the 4 bytes "Go()".
    if (!external)
      bodies.emplace_back(html.substr(tag_end + 1, close - tag_end - 1));
    // Resuming at the end tag skips any "<script" inside the body.
    at = close;
  }
  return bodies;
}

} // namespace tulondo::embed
