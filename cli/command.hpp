// The commands of tulondo-cli. Each command is one `Command` record, defined in its own source
// file and listed in the table in main.cpp.
#pragma once

#include "stream.hpp"

#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tulondo::cli {

// Where a command writes and how it cuts its input; tests give other streams and limits.
struct Context {
  std::FILE *out = stdout;
  std::FILE *err = stderr;
  StreamLimits limits;
  unsigned workers = 1;     // threads that convert pieces of the text, for the commands that can
  std::string_view command; // the running command's name, which begins its messages
};

struct Command {
  std::string_view name;
  std::string_view synopsis; // the command and its arguments, as the help shows them
  std::string_view summary;  // one line of the overview that `tulondo-cli --help` prints
  // What `tulondo-cli help NAME` and `tulondo-cli NAME --help` print after the usage line: what
  // the command does, then its options.
  std::string_view help;
  // `args` are the arguments after the command's name; answers the exit status.
  int (*run)(std::span<const char *const> args, const Context &context);
};

inline constexpr int kExitFailure = 2; // bad usage, unreadable input, output that failed

// Prints "tulondo-cli: <command>: <message>" on the error stream (without the command's part
// outside a command) and answers kExitFailure.
int fail(const Context &context, std::string_view message);

// Whether the arguments ask for the command's help: "--help" or "-h" before any "--".
bool asks_for_help(std::span<const char *const> args);

// The operands of a command that takes no options but help: "--" ends the options, so that an
// operand may begin with "-"; "-" alone is an operand (standard input). Any other argument that
// begins with "-" is an unknown option: false with the message in `failure`.
bool operands_only(std::span<const char *const> args, std::vector<const char *> &operands,
                   std::string &failure);

// Standard input for no argument or "-", else the named file; nullptr with the reason in
// `failure` when it cannot be opened.
struct Input {
  std::FILE *file = nullptr;
  std::string name; // as messages name it
  bool owned = false;
  Input() = default;
  Input(const Input &) = delete;
  Input &operator=(const Input &) = delete;
  ~Input();
};
bool open_input(std::span<const char *const> args, Input &input, std::string &failure);

// The text commands (text_commands.cpp).
extern const Command kConvertCommand;
extern const Command kReadCommand;
extern const Command kTokensCommand;
extern const Command kGlideCommand;
// Handwriting strokes to text (recognise.cpp).
extern const Command kRecogniseCommand;
// A tablet's handwritten note to text (note.cpp).
extern const Command kNoteCommand;

} // namespace tulondo::cli
