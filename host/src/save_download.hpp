#pragma once
// The host's one command: writing a file into the Downloads folder without ever overwriting.
// Pure over a directory, so it is tested without a window.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tulondo {

// What a command answers the page: the result text, or the error text when ok is false.
struct CommandAnswer {
  bool ok = false;
  std::string text;

  static CommandAnswer success(std::string text) { return {true, std::move(text)}; }
  static CommandAnswer failure(std::string text) { return {false, std::move(text)}; }
};

// The name a save is stored under, before it is fitted to the file system's length limit: the
// last component of `name` read as a path, its bytes that are not UTF-8 and its control
// characters (C0, DEL, C1, line and paragraph separators, bidirectional controls) each replaced
// by "_", and its leading dots dropped so that it never names a hidden file; "tulondo-export"
// when nothing is left ("", ".", "..", "/", "a/..", "...").
std::string download_file_name(std::string_view name);

struct StemAndExtension {
  std::string stem;
  std::string extension; // with its dot, or empty
};

// Split at the last dot unless that dot opens the name (".hidden" is all stem).
StemAndExtension split_extension(std::string_view file_name);

// "stem.ext" for number 1, else "stem (number).ext", in at most `limit` bytes: the stem is
// shortened, at a character boundary, when the whole would be longer. When the extension leaves
// no room for one character of the stem it is no extension: the whole name is shortened as a
// stem. `limit` is at least 16 bytes.
std::string fitted_name(const StemAndExtension &name, int number, std::size_t limit);

// Writes `data` into a new file in `downloads` (created with its parents when missing) named
// after `name`, numbering "stem (2).ext" … "stem (999).ext" when taken, and answers its full path.
// The file appears complete or not at all: a failed save leaves nothing in the folder.
// `downloads` is nullopt when the desktop names no Downloads folder.
CommandAnswer save_download(const std::optional<std::filesystem::path> &downloads,
                            std::string_view name, std::span<const std::uint8_t> data);

// `text` with every byte sequence that is not UTF-8 replaced by U+FFFD.
std::string utf8_lossy(std::string_view text);

} // namespace tulondo
