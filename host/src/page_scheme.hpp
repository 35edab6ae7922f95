#pragma once
// The host's own scheme, tulondo://app/, answered from the page files inside the executable.

#include <webkit2/webkit2.h>

#include <string_view>

namespace tulondo {

// Whether `uri` is the page's own origin or below it.
bool is_own_uri(std::string_view uri);

// Serves the embedded files on `context` under the host's scheme, which is registered as secure
// and CORS-enabled so that module scripts, fetch and local storage treat the page like one served
// over HTTPS.
void register_page_scheme(WebKitWebContext *context);

} // namespace tulondo
