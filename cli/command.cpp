/*
 * Gives commands their common failure exit and their input, where `owned` records whether the
 * destructor must close the stream, so standard input is left open.
 */
#include "command.hpp"

#include <cerrno>
#include <cstring>
#include <string>

namespace tulondo::cli {

int fail(const Context &context, std::string_view message) {
  // The precision bounds the print, since a string_view need not end in a null.
  std::fprintf(context.err, "tulondo-cli: %.*s\n", static_cast<int>(message.size()),
               message.data());
  return kExitFailure;
}

Input::~Input() {
  if (owned && file)
    std::fclose(file);
}

bool open_input(std::span<const char *const> args, Input &input, std::string &failure) {
  if (args.empty() || std::string_view(args[0]) == "-") {
    input.file = stdin;
    input.name = "standard input";
    return true;
  }
  input.name = args[0];
  input.file = std::fopen(args[0], "rb");
  input.owned = input.file != nullptr;
  if (!input.file)
    failure = "cannot read " + input.name + ": " + std::strerror(errno);
  return input.file != nullptr;
}

} // namespace tulondo::cli
