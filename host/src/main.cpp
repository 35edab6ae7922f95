// Tulondo: the desktop executable. One window with the embedded page; see shell.cpp.

#include <cstdio>
#include <string>

#include "shell.hpp"

int main(int argc, char** argv) {
  std::string error;
  const auto options = tulondo::parse_options(argc, argv, error);
  if (!options) {
    std::fprintf(stderr, "tulondo: %s\nusage: tulondo [--automation]\n", error.c_str());
    return 2;
  }
  return tulondo::run_shell(argc, argv, *options);
}
