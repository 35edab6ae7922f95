#include "resources.hpp"

#include <brotli/decode.h>

#include <algorithm>

namespace tulondo {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

// Percent escapes decoded; nullopt for a malformed escape or an encoded NUL, which no table
// path contains.
std::optional<std::string> percent_decoded(std::string_view path) {
  std::string out;
  out.reserve(path.size());
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (path[i] != '%') {
      out += path[i];
      continue;
    }
    if (i + 2 >= path.size())
      return std::nullopt;
    const int high = hex_value(path[i + 1]);
    const int low = hex_value(path[i + 2]);
    if (high < 0 || low < 0 || (high == 0 && low == 0))
      return std::nullopt;
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

} // namespace

const embedded::EmbeddedFile *find_embedded_file(std::span<const embedded::EmbeddedFile> table,
                                                 std::string_view request_path) {
  // The install manifest starts the application at "/", which is the page itself.
  if (request_path == "/" || request_path.empty())
    request_path = "/index.html";
  const auto decoded = percent_decoded(request_path);
  if (!decoded)
    return nullptr;
  const auto it = std::lower_bound(
      table.begin(), table.end(), *decoded,
      [](const embedded::EmbeddedFile &file, const std::string &path) { return file.path < path; });
  if (it == table.end() || it->path != *decoded)
    return nullptr;
  return &*it;
}

std::optional<std::string> decompress(const embedded::EmbeddedFile &file) {
  std::string out(file.served_size, '\0');
  std::size_t out_size = out.size();
  const auto result = BrotliDecoderDecompress(file.stored.size(), file.stored.data(), &out_size,
                                              reinterpret_cast<uint8_t *>(out.data()));
  if (result != BROTLI_DECODER_RESULT_SUCCESS || out_size != file.served_size)
    return std::nullopt;
  return out;
}

std::string content_security_policy(std::span<const std::string_view> script_digests) {
  std::string scripts = "script-src 'self' 'wasm-unsafe-eval'";
  for (const auto digest : script_digests) {
    scripts += ' ';
    scripts += digest;
  }
  // Styles keep 'unsafe-inline': the interface sets style attributes on its elements, and a
  // style cannot run code. Everything else names only the page itself and in-memory URLs.
  return "default-src 'self'; " + scripts +
         "; style-src 'self' 'unsafe-inline'"
         "; img-src 'self' data: blob:"
         "; font-src 'self' data: blob:"
         "; connect-src 'self' data: blob:"
         "; media-src 'self' data: blob:"
         "; worker-src 'self' blob:"
         "; frame-src 'self' data: blob:"
         "; manifest-src 'self'"
         "; object-src 'none'"
         "; base-uri 'self'"
         "; form-action 'none'";
}

} // namespace tulondo
