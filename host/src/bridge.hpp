#pragma once
// The page-to-host command bridge: the object injected into the page, and the host's side that
// checks a call's arguments and runs the command.

#include <jsc/jsc.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "save_download.hpp"

namespace tulondo {

// The script injected at document start. It defines window.__TULONDO_HOST__ with
// invoke(command, args) → Promise of the answer text, rejected with the error text.
std::string bridge_script();

struct SaveArguments {
  std::string name; // UTF-8, any NUL in it kept
  std::vector<std::uint8_t> data;
};

// A document command with the JSON text of its arguments, read by run_document_command.
struct DocumentCall {
  std::string command;
  std::string arguments;
};

// A call read from the channel: the save to run, the document command to run, or the answer
// that refuses the call.
struct CommandCall {
  std::optional<SaveArguments> save;
  CommandAnswer refusal; // when there is nothing to run
  std::optional<DocumentCall> documents;
};

// Reads one message posted on the channel, {command, args}, checking the arguments before
// anything runs; an unknown command is refused. Runs on the thread that owns the message.
CommandCall read_command(JSCValue *message);

} // namespace tulondo
