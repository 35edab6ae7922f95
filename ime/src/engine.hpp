// The IBus side of the input method: one engine type for every engine of the component, each
// instance a thin layer that hands its key events to a Composer and shows what it answers.
#pragma once

#include <glib-object.h>

#include <filesystem>
#include <optional>

#include "settings.hpp"

namespace tulondo::ime {

// What every engine of the process shares: the output chosen on the panel and where it is kept.
struct EngineSettings {
  Settings settings;
  std::optional<std::filesystem::path> file;
  bool writable = true;
};

// Reads the settings once for the process; a problem with the file is said once, on stderr.
void load_engine_settings();

// The engine type the factory makes for the names below.
GType engine_type();

inline constexpr const char *kLatinEngines[] = {"tulondo-latin", "tulondo-latin-ln"};
inline constexpr const char *kBasaEngines[] = {"tulondo-basa", "tulondo-basa-ln"};

} // namespace tulondo::ime
