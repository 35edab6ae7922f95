// tulondo-cli: Latin text to Mandombe and back, on files or standard input.
#include "command.hpp"
#include "piece_workers.hpp"

#include <string>

#ifndef TULONDO_VERSION
#error "TULONDO_VERSION must be defined by the build"
#endif

namespace {

using tulondo::cli::Command;
using tulondo::cli::Context;

// Every command, in the order the help lists them. A new command is defined in its own source
// file and added here.
const Command *const kCommands[] = {
    &tulondo::cli::kConvertCommand, &tulondo::cli::kReadCommand,      &tulondo::cli::kTokensCommand,
    &tulondo::cli::kGlideCommand,   &tulondo::cli::kRecogniseCommand, &tulondo::cli::kNoteCommand,
};

std::string usage() {
  std::string text = "Usage: tulondo-cli COMMAND [ARG]\n\nCommands:\n";
  auto line = [&text](std::string_view synopsis, std::string_view summary) {
    text += "  ";
    text += synopsis;
    text.append(synopsis.size() < 16 ? 17 - synopsis.size() : 1, ' ');
    // A summary of several lines continues under its first.
    for (char ch : summary) {
      text += ch;
      if (ch == '\n')
        text.append(19, ' ');
    }
    text += '\n';
  };
  for (const Command *c : kCommands)
    line(c->synopsis, c->summary);
  line("--help", "show this help");
  line("--version", "show the version");
  text += R"(
Text is UTF-8 in and UTF-8 out; a leading byte-order mark is dropped, line ends are kept.
Offsets ("at") count UTF-16 code units. Input is handled as it is read, a piece at a time,
so output starts before the input ends.
Exit status: 0 on success, 2 on bad usage, input that cannot be read or is not UTF-8 (the
message gives the byte offset; output for the text before it may have been written), or
output that cannot be written.
)";
  return text;
}

// Help and version: their output is checked like any command's.
int print(const Context &context, const std::string &text) {
  tulondo::cli::Output output(context.out);
  output.append(text);
  std::string failure;
  return output.finish(failure) ? 0 : tulondo::cli::fail(context, failure);
}

} // namespace

int main(int argc, char **argv) {
  Context context;
  context.workers = tulondo::cli::piece_workers();
  if (argc < 2)
    return tulondo::cli::fail(context, "missing command\n" + usage());
  const std::string_view name = argv[1];
  if (name == "--help" || name == "-h" || name == "help")
    return print(context, usage());
  if (name == "--version")
    return print(context, "tulondo-cli " TULONDO_VERSION "\n");
  for (const Command *c : kCommands)
    if (c->name == name)
      return c->run(std::span<const char *const>(argv + 2, static_cast<std::size_t>(argc - 2)),
                    context);
  return tulondo::cli::fail(context, "unknown command '" + std::string(name) + "' (try --help)");
}
