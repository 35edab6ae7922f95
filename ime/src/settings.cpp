/*
 * Finds, reads and replaces the small text file that keeps the chosen output. Loading ends in one
 * of three ways: quiet defaults when there is no file, the parsed value, or defaults with a
 * problem text and writing turned off. The save function does not look at that flag, so its caller
 * has to check it first. Saving goes through a temporary file and a rename, so a reader finds
 * either the old text or the new one, not a half-written mix.
 */
#include "settings.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string_view>
#include <system_error>

#include <unistd.h>

namespace tulondo::ime {
namespace {

// Far larger than any file this engine writes; a larger one is not ours.
constexpr std::uintmax_t kMaxBytes = 4096;

// The result is a view into the argument and must not outlive it. Carriage return is in the set so
// that files with CRLF endings read the same: " output \r" has first 1 and last 6, which leaves
// the six characters "output".
std::string_view trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos)
    return {};
  const auto last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

// Starts from fresh defaults, so an output line accepted before the bad line is dropped too.
LoadedSettings broken(const std::filesystem::path &file, const std::string &why) {
  LoadedSettings out;
  out.problem = file.string() + ": " + why + "; using the defaults and leaving the file as it is";
  out.writable = false;
  return out;
}

} // namespace

std::optional<std::filesystem::path> settings_path() {
  std::filesystem::path base;
  const char *xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && *xdg && std::filesystem::path(xdg).is_absolute()) {
    base = xdg;
  } else {
    const char *home = std::getenv("HOME");
    if (!home || !*home || !std::filesystem::path(home).is_absolute())
      return std::nullopt;
    base = std::filesystem::path(home) / ".config";
  }
  return base / "tulondo" / "ime.conf";
}

LoadedSettings load_settings(const std::filesystem::path &file) {
  std::error_code ec;
  const auto status = std::filesystem::status(file, ec);
  // A missing file is the normal first start: defaults, no problem text, and saving stays allowed.
  if (ec || !std::filesystem::exists(status))
    return {};
  if (!std::filesystem::is_regular_file(status))
    return broken(file, "not a regular file");
  const auto size = std::filesystem::file_size(file, ec);
  if (ec)
    return broken(file, "cannot be read (" + ec.message() + ")");
  // Checked before the file is opened, so a huge one is not pulled into memory; 4096 bytes still
  // pass, 4097 do not.
  if (size > kMaxBytes)
    return broken(file, "larger than " + std::to_string(kMaxBytes) + " bytes");
  std::ifstream in(file, std::ios::binary);
  if (!in)
    return broken(file, std::string("cannot be read (") + std::strerror(errno) + ")");
  std::stringstream bytes;
  bytes << in.rdbuf();

  LoadedSettings out;
  std::string line;
  int number = 0;
  while (std::getline(bytes, line)) {
    // Blank and comment lines count as well, so the number in a message matches what an editor
    // shows.
    ++number;
    const std::string_view text = trim(line);
    if (text.empty() || text.front() == '#')
      continue;
    // Only the first equals sign splits the line: "output=latin=x" gives the value "latin=x",
    // which is refused below.
    const auto eq = text.find('=');
    const std::string where = "line " + std::to_string(number);
    if (eq == std::string_view::npos)
      return broken(file, where + " is not key=value");
    const std::string_view key = trim(text.substr(0, eq));
    const std::string_view value = trim(text.substr(eq + 1));
    // When the key is repeated, the last valid line wins.
    if (key == "output") {
      if (value == "mandombe")
        out.settings.output = Output::mandombe;
      else if (value == "latin")
        out.settings.output = Output::latin;
      else
        return broken(file, where + ": output must be mandombe or latin");
    }
    // Other keys belong to later versions and are left alone.
  }
  return out;
}

std::optional<std::string> save_settings(const std::filesystem::path &file,
                                         const Settings &settings) {
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  if (ec)
    return file.parent_path().string() + ": " + ec.message();
  // The temporary file sits in the same folder because a rename cannot cross file systems; the
  // process id keeps two running processes from sharing one.
  std::filesystem::path temporary = file;
  temporary += ".new-" + std::to_string(::getpid());
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << "# Tulondo input method\noutput="
        << (settings.output == Output::latin ? "latin" : "mandombe") << "\n";
    // Pushes the buffered text out now, so that a full disk shows in the stream state before the
    // old file is replaced.
    out.flush();
    if (!out) {
      std::filesystem::remove(temporary, ec);
      return temporary.string() + ": cannot be written";
    }
  }
  std::filesystem::rename(temporary, file, ec);
  if (ec) {
    // A second error code keeps the cleanup from overwriting the rename error reported below.
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    return file.string() + ": " + ec.message();
  }
  return std::nullopt;
}

} // namespace tulondo::ime
