#pragma once
// The page-to-host command bridge: the object injected into the page, and the host's side that
// checks a call's arguments and runs the command.

#include <jsc/jsc.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "save_download.hpp"

namespace tulondo {

// The script injected at document start. It defines window.__TULONDO_HOST__ with
// invoke(command, args) → Promise of the answer text, rejected with the error text.
std::string bridge_script();

using DownloadsLookup = std::function<std::optional<std::filesystem::path>()>;

// Answers one message posted on the channel: {command, args}. Arguments are checked before the
// command runs; an unknown command fails.
CommandAnswer answer_command(JSCValue *message, const DownloadsLookup &downloads);

} // namespace tulondo
