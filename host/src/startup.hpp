#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "config.hpp"

namespace tulondo {

// Says why the window could not be brought up and ends the process with the start-up failure
// status.
[[noreturn]] inline void fail_startup(std::string_view reason) {
  std::fprintf(stderr, "%.*s could not start: %.*s\n",
               static_cast<int>(config::product_name.size()), config::product_name.data(),
               static_cast<int>(reason.size()), reason.data());
  std::exit(config::startup_failure_status);
}

} // namespace tulondo
