#pragma once
// The application: one GTK window holding one web view that shows the embedded page.

namespace tulondo {

struct ShellOptions {
  // Let WebKitWebDriver drive the window (for end-to-end tests of the shipped executable).
  bool automation = false;
  // Print "first-paint <ms since the epoch>" on stdout once the page is painted (for benchmarks).
  bool report_first_paint = false;
  // Print "page-loaded <address>" on stdout whenever the web view has loaded a page, the page
  // loaded again after its web process ended included, and "page-stopped" when the page is given
  // up on (for tests, which cannot keep a WebDriver session across such an end).
  bool report_loads = false;
};

// Opens the window and serves the page until it is closed, or brings the window of an instance
// already running forward. Returns the process's exit status: 0 after the window was closed,
// 2 for an unknown option, config::startup_failure_status when the window could not be shown.
// Options: --automation; TULONDO_REPORT_FIRST_PAINT=1 and TULONDO_REPORT_LOADS=1 in the
// environment.
int run_shell(int argc, char **argv);

} // namespace tulondo
