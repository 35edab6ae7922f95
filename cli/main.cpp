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

// Matches the whole name exactly, with no abbreviations; nullptr when no command has it.
const Command *find_command(std::string_view name) {
  for (const Command *c : kCommands)
    if (c->name == name)
      return c;
  return nullptr;
}

std::string usage() {
  std::string text = "Usage: tulondo-cli COMMAND [ARG]...\n\nCommands:\n";
  auto line = [&text](std::string_view synopsis, std::string_view summary) {
    // Summaries start in column 24, after the indent of two and a field of 22. "--version" has 9
    // characters and gets 13 spaces. A synopsis of 21 still fits with one space; "recognise
    // [OPTION]... [FILE]" has 28, so its summary goes on the next line, indented by 24.
    constexpr std::size_t kColumn = 22;
    text += "  ";
    text += synopsis;
    if (synopsis.size() + 1 > kColumn) // a long synopsis has its summary on the next line
      text.append("\n").append(kColumn + 2, ' ');
    else
      text.append(kColumn - synopsis.size(), ' ');
    text += summary;
    text += '\n';
  };
  for (const Command *c : kCommands)
    line(c->synopsis, c->summary);
  line("help [COMMAND]", "show this help, or the help of COMMAND");
  line("--version", "show the version");
  // The raw string begins with a line break, which leaves a blank line after the list.
  text += R"(
"tulondo-cli COMMAND --help" and "tulondo-cli help COMMAND" show what COMMAND does and
its options.
Text is UTF-8 in and UTF-8 out; a leading byte-order mark is dropped, line ends are kept.
Offsets ("at") count UTF-16 code units. Input is handled as it is read, a piece at a time,
so output starts before the input ends.
Exit status: 0 on success, 2 on bad usage, input that cannot be read or is not UTF-8 (the
message gives the byte offset; output for the text before it may have been written), or
output that cannot be written.
)";
  return text;
}

std::string command_usage(const Command &c) {
  std::string text = "Usage: tulondo-cli ";
  text += c.synopsis;
  text += "\n\n";
  text += c.help;
  text +=
      "\nExit status: 0 on success, 2 on bad usage, input that cannot be read or is not valid,\n"
      "or output that cannot be written.\n";
  return text;
}

// Help and version: their output is checked like any command's.
int print(const Context &context, const std::string &text) {
  tulondo::cli::Output output(context.out);
  output.append(text);
  std::string failure;
  // A failed write, which finish reports, turns even help into exit status 2.
  return output.finish(failure) ? 0 : tulondo::cli::fail(context, failure);
}

// "help", "--help" or "-h", with at most the name of the command whose help is asked for.
int help(Context &context, std::span<const char *const> args) {
  context.command = "help";
  if (args.empty())
    return print(context, usage());
  if (args.size() > 1)
    return tulondo::cli::fail(context, "takes at most one COMMAND argument");
  const std::string_view name = args[0];
  // "help help" shows the general help, as "help" is not in the table that find_command searches.
  if (name == "help" || name == "--help" || name == "-h")
    return print(context, usage());
  if (const Command *c = find_command(name)) {
    // From here a failed write is reported under the command asked about, not under "help".
    context.command = c->name;
    return print(context, command_usage(*c));
  }
  return tulondo::cli::fail(context, "unknown command '" + std::string(name) +
                                         "' (the commands are listed by 'tulondo-cli help')");
}

} // namespace

// Picks what to run from the first argument. The built-in words are tested before the table, so a
// command with one of those names could not be reached. context.command stays empty until a
// command or help is chosen, so earlier messages carry no command part.
int main(int argc, char **argv) {
  Context context;
  context.workers = tulondo::cli::piece_workers();
  // This check must come before argv[1] and the span below: with fewer than two arguments the
  // span's size would be negative before the cast. The usage goes to the error stream here, since
  // nothing asked for it.
  if (argc < 2)
    return tulondo::cli::fail(context, "missing command\n" + usage());
  const std::string_view name = argv[1];
  const std::span<const char *const> args(argv + 2, static_cast<std::size_t>(argc - 2));
  // The remaining arguments go along, so "--help note" prints the same as "help note".
  if (name == "--help" || name == "-h" || name == "help")
    return help(context, args);
  if (name == "--version")
    return print(context, "tulondo-cli " TULONDO_VERSION "\n");
  if (const Command *c = find_command(name)) {
    context.command = c->name;
    // Tested before run, so asking for help reads no input. It looks at every argument before
    // "--", even one that stands where an option's value would: "recognise --font --help" prints
    // the help.
    if (tulondo::cli::asks_for_help(args))
      return print(context, command_usage(*c));
    return c->run(args, context);
  }
  return tulondo::cli::fail(context, "unknown command '" + std::string(name) +
                                         "' (the commands are listed by 'tulondo-cli help')");
}
