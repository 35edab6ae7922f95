#pragma once
// The page's files as compiled into the executable by tulondo-embed (see tools/embed).

#include <cstddef>
#include <span>
#include <string_view>

namespace tulondo::embedded {

struct EmbeddedFile {
  std::string_view path;                 // absolute path inside the page, "/index.html"
  std::string_view content_type;         // the type the extension implies, sent as Content-Type
  std::span<const unsigned char> stored; // Brotli stream
  std::size_t served_size;               // size after decompression
};

// Sorted by path (byte order), so lookups can bisect.
extern const std::span<const EmbeddedFile> files;

// 'sha256-<base64>' sources of every script file and inline script of the page.
extern const std::span<const std::string_view> script_digests;

} // namespace tulondo::embedded
