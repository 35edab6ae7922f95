#pragma once
// The start-up measure the benchmarks read: when the page was first painted.

#include <webkit2/webkit2.h>

namespace tulondo {

// Prints "first-paint <ms since the epoch>" on stdout once the loaded page is painted: the moment
// of the first frame with the page's content (the first contentful paint), or, for a page
// without any, of the first frame after the load. Shared by the host and the benchmark's blank
// window, so that both are measured alike.
void report_first_paint(WebKitWebView *view);

} // namespace tulondo
