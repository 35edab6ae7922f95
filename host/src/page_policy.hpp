#pragma once
// What the page may open and which permissions it is given.

#include <webkit2/webkit2.h>

#include "gobject.hpp"

namespace tulondo {

// Keeps `view` on the page's own origin (in-memory documents are downloaded, other addresses
// refused, no second window) and grants the clipboard, nothing else.
void guard_page(SignalConnections &connections, WebKitWebView *view);

} // namespace tulondo
