#pragma once
// Downloads the page starts itself through the web view (links the command bridge does not take
// over): each lands in the Downloads folder under a new name, and a failure is reported to the
// page.

#include <webkit2/webkit2.h>

#include <string_view>

#include "gobject.hpp"

namespace tulondo {

void handle_page_downloads(SignalConnections &connections, WebKitWebContext *context);

// Raises the window event config::download_failed_event in the page of `view`, its detail
// {name, error}: the page has no other way to learn that a download it started was not saved.
void report_download_failure(WebKitWebView *view, std::string_view name, std::string_view error);

} // namespace tulondo
