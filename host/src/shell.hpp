#pragma once
// The window shell: one GTK window holding one web view that shows the embedded page.

#include <optional>
#include <string>

namespace tulondo {

struct ShellOptions {
  // Let WebKitWebDriver drive the window (for end-to-end tests of the shipped executable).
  bool automation = false;
  // Print "first-paint <ms since the epoch>" on stdout once the page is painted (for benchmarks).
  bool report_first_paint = false;
};

// Options from the command line; nullopt with `error` set for an unknown argument.
std::optional<ShellOptions> parse_options(int argc, char** argv, std::string& error);

// Opens the window and serves the page until it is closed. Returns the process's exit status:
// 0 after the window was closed, config::startup_failure_status when it could not be shown.
int run_shell(int argc, char** argv, const ShellOptions& options);

}  // namespace tulondo
