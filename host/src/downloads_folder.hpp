#pragma once

#include <glib.h>

#include <filesystem>
#include <optional>

namespace tulondo {

// The desktop's Downloads folder (XDG_DOWNLOAD_DIR in user-dirs.dirs), or nullopt when it names
// none. GLib reads the file once per process.
inline std::optional<std::filesystem::path> downloads_folder() {
  const char *folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  if (folder == nullptr || *folder == '\0')
    return std::nullopt;
  return std::filesystem::path(folder);
}

} // namespace tulondo
