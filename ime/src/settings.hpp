// The input method's one setting, the output (Mandombe or Latin), kept in a small text file:
//   output=mandombe
// A file that cannot be read as such is never written over: the engine runs on the defaults and
// says once why, and the person's file stays as it was for them to mend.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "composer.hpp"

namespace tulondo::ime {

struct Settings {
  Output output = Output::mandombe;
  friend bool operator==(const Settings &, const Settings &) = default;
};

struct LoadedSettings {
  Settings settings;
  // Why the file was not used, for the one message; empty when it was read or is absent.
  std::string problem;
  // Whether changes may be written back: false for a file that was not understood.
  bool writable = true;
};

// $XDG_CONFIG_HOME/tulondo/ime.conf, with ~/.config standing in for an unset or relative
// $XDG_CONFIG_HOME; none when neither it nor $HOME gives an absolute folder.
std::optional<std::filesystem::path> settings_path();

LoadedSettings load_settings(const std::filesystem::path &file);
// Replaces the file as a whole (a new file renamed over the old one), creating its folder;
// answers the reason when it could not.
std::optional<std::string> save_settings(const std::filesystem::path &file, const Settings &settings);

} // namespace tulondo::ime
