#pragma once
// Answering the web view's requests for the page from the embedded file table.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "embedded_files.hpp"

namespace tulondo {

// The entry for a request path ("/assets/x.js", percent escapes allowed; "/" means the page),
// or nullptr when the table has none. Nothing outside the table is ever consulted.
const embedded::EmbeddedFile *find_embedded_file(std::span<const embedded::EmbeddedFile> table,
                                                 std::string_view request_path);

// The served bytes of an entry, or nullopt when its stored stream is damaged.
std::optional<std::string> decompress(const embedded::EmbeddedFile &file);

// The policy sent with every page file: the page's own files and the listed script digests,
// data:/blob: where exports and fonts need them, WebAssembly compilation, and no network at all.
std::string content_security_policy(std::span<const std::string_view> script_digests);

} // namespace tulondo
