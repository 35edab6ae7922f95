/*
 * Helpers shared by the commands for messages, arguments and input. A command passes its arguments
 * through operands_only, hands the operands left to open_input, and turns a false answer from
 * either into an exit status by giving the failure text to fail. Nothing but fail prints here.
 */
#include "command.hpp"

#include <cerrno>
#include <cstring>
#include <string>

namespace tulondo::cli {

// The precision in "%.*s" bounds each text, as a string_view need not end in a null byte.
int fail(const Context &context, std::string_view message) {
  if (context.command.empty())
    std::fprintf(context.err, "tulondo-cli: %.*s\n", static_cast<int>(message.size()),
                 message.data());
  else
    std::fprintf(context.err, "tulondo-cli: %.*s: %.*s\n", static_cast<int>(context.command.size()),
                 context.command.data(), static_cast<int>(message.size()), message.data());
  return kExitFailure;
}

bool asks_for_help(std::span<const char *const> args) {
  for (const char *arg : args) {
    const std::string_view a = arg;
    // For "-- --help" the answer is false: that "--help" is an operand.
    if (a == "--")
      return false;
    if (a == "--help" || a == "-h")
      return true;
  }
  return false;
}

bool operands_only(std::span<const char *const> args, std::vector<const char *> &operands,
                   std::string &failure) {
  bool options = true;
  for (const char *arg : args) {
    const std::string_view a = arg;
    if (options && a == "--") {
      // Only the first "--" is dropped; a second one is kept as an operand.
      options = false;
    } else if (options && a.size() > 1 && a[0] == '-') {
      failure = "unknown option '" + std::string(a) + "'";
      return false;
    } else {
      operands.push_back(arg);
    }
  }
  return true;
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
  // Only a file opened here is owned, so the destructor leaves stdin open.
  input.owned = input.file != nullptr;
  if (!input.file)
    failure = "cannot read " + input.name + ": " + std::strerror(errno);
  return input.file != nullptr;
}

} // namespace tulondo::cli
