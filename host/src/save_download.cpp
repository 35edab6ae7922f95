#include "save_download.hpp"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <random>
#include <system_error>
#include <utility>
#include <vector>

#include "utf8.hpp"

namespace tulondo {
namespace {

constexpr std::string_view fallback_name = "tulondo-export";
constexpr int highest_number = 999;
// Attempts at a free temporary name before giving up; each name is random.
constexpr int temporary_attempts = 100;

std::string system_error_text(int error) {
  return std::generic_category().message(error);
}

// A file descriptor, closed when it goes out of scope unless closed (and checked) before.
class FileDescriptor {
public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0)
      ::close(fd_);
  }
  FileDescriptor(const FileDescriptor &) = delete;
  FileDescriptor &operator=(const FileDescriptor &) = delete;
  int get() const { return fd_; }
  // 0 or the errno of the close. An interrupted close has still released the descriptor.
  int close() {
    const int result = ::close(std::exchange(fd_, -1));
    return result != 0 && errno != EINTR ? errno : 0;
  }

private:
  int fd_;
};

// Writes everything, resuming after interruptions and short writes. Returns 0 or the errno.
int write_all(int fd, std::span<const std::uint8_t> data) {
  while (!data.empty()) {
    const ssize_t written = ::write(fd, data.data(), data.size());
    if (written < 0) {
      if (errno == EINTR)
        continue;
      return errno;
    }
    data = data.subspan(static_cast<std::size_t>(written));
  }
  return 0;
}

// A hidden file of a random name beside the final one, so that the data reaches the disk before
// any name the user sees points at it.
struct TemporaryFile {
  std::string name;
  int fd = -1;
  int error = 0;
};

TemporaryFile create_temporary(int folder) {
  std::random_device random;
  char name[40];
  for (int attempt = 0; attempt < temporary_attempts; ++attempt) {
    const auto token = (static_cast<std::uint64_t>(random()) << 32) | random();
    std::snprintf(name, sizeof name, ".tulondo-%016llx.part",
                  static_cast<unsigned long long>(token));
    // 0666 like the final file: the process's umask applies to the temporary file, and the
    // rename keeps its permission bits.
    const int fd = ::openat(folder, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0)
      return {name, fd, 0};
    if (errno != EEXIST)
      return {{}, -1, errno};
  }
  return {{}, -1, EEXIST};
}

enum class Published { done, taken, failed };

// Gives the temporary file the name `candidate` unless a file of that name exists. A rename that
// refuses to replace is one step; file systems without it get a hard link, which never replaces
// either, and the temporary name is then removed.
Published publish(int folder, const std::string &temporary, const std::string &candidate,
                  bool &link_instead, int &error) {
  if (!link_instead) {
    if (::renameat2(folder, temporary.c_str(), folder, candidate.c_str(), RENAME_NOREPLACE) == 0)
      return Published::done;
    if (errno == EEXIST)
      return Published::taken;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
      error = errno;
      return Published::failed;
    }
    link_instead = true;
  }
  if (::linkat(folder, temporary.c_str(), folder, candidate.c_str(), 0) != 0) {
    if (errno == EEXIST)
      return Published::taken;
    error = errno;
    return Published::failed;
  }
  ::unlinkat(folder, temporary.c_str(), 0);
  return Published::done;
}

// The longest name the folder's file system takes, in bytes.
std::size_t name_limit(int folder) {
  const long limit = ::fpathconf(folder, _PC_NAME_MAX);
  return limit > 0 ? static_cast<std::size_t>(limit) : NAME_MAX;
}

// Characters that make a name act or look other than it reads: terminal escapes, line breaks, and
// the controls that reorder the text around them ("photo\u202Egnp.exe" shows as "photoexe.png").
bool is_control(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
         c == 0x2028 || c == 0x2029 || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// `text`, valid UTF-8, with each control character replaced by "_".
std::string without_controls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t start = i;
    const char32_t c = utf8::next(text, i);
    if (is_control(c))
      out += '_';
    else
      out.append(text.substr(start, i - start));
  }
  return out;
}

// The first `limit` bytes of `text` or fewer, never ending inside a UTF-8 character.
std::string_view cut(std::string_view text, std::size_t limit) {
  if (text.size() <= limit)
    return text;
  // A continuation byte (10xxxxxx) is never left without its lead.
  while (limit > 0 && (static_cast<unsigned char>(text[limit]) & 0xC0) == 0x80)
    --limit;
  return text.substr(0, limit);
}

// stem + suffix + extension in `limit` bytes with the stem shortened, or nullopt when not one
// character of the stem would be left.
std::optional<std::string> fit(std::string_view stem, std::string_view suffix,
                               std::string_view extension, std::size_t limit) {
  const std::size_t fixed = suffix.size() + extension.size();
  if (fixed >= limit)
    return std::nullopt;
  const std::string_view kept = cut(stem, limit - fixed);
  if (kept.empty() && !stem.empty())
    return std::nullopt;
  return std::string(kept).append(suffix).append(extension);
}

namespace fs = std::filesystem;

// Why `folder` could not be made, when the reason is one the system's error does not name: a
// link on its way that leads nowhere ("File exists"), or a file where a folder should be.
std::optional<std::string> folder_problem(const fs::path &folder) {
  fs::path prefix;
  for (const auto &part : folder) {
    prefix /= part;
    std::error_code error;
    const fs::file_status own = fs::symlink_status(prefix, error);
    if (!fs::exists(own))
      return std::nullopt; // missing: it would have been made
    const fs::file_status target = fs::status(prefix, error);
    std::string problem;
    if (fs::is_symlink(own) && !fs::exists(target)) {
      const fs::path destination = fs::read_symlink(prefix, error);
      problem = "is a link to " + destination.string() + ", which does not exist";
    } else if (!fs::is_directory(target)) {
      problem = "is a file, not a folder";
    } else {
      continue;
    }
    if (prefix == folder)
      return "the Downloads folder " + folder.string() + " " + problem;
    return "the Downloads folder " + folder.string() + " cannot be made: " + prefix.string() + " " +
           problem;
  }
  return std::nullopt;
}

} // namespace

std::string download_file_name(std::string_view name) {
  // Read as a path: empty and "." components vanish, so "a/b/" names "b" and "a/." names "a";
  // a last component of ".." names nothing.
  std::string_view last;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find('/', start);
    if (end == std::string_view::npos)
      end = name.size();
    const std::string_view component = name.substr(start, end - start);
    if (!component.empty() && component != ".")
      last = component;
    start = end + 1;
  }
  if (last == "..")
    return std::string(fallback_name);
  const std::string shown = without_controls(utf8_lossy(last));
  // A name that begins with a dot is hidden from the user's file browser.
  const auto first = shown.find_first_not_of('.');
  if (first == std::string::npos)
    return std::string(fallback_name);
  return shown.substr(first);
}

StemAndExtension split_extension(std::string_view file_name) {
  const auto dot = file_name.rfind('.');
  if (dot == std::string_view::npos || dot == 0)
    return {std::string(file_name), {}};
  return {std::string(file_name.substr(0, dot)), std::string(file_name.substr(dot))};
}

std::string fitted_name(const StemAndExtension &name, int number, std::size_t limit) {
  const std::string suffix = number == 1 ? "" : " (" + std::to_string(number) + ")";
  // The stem gives way, never the number or the extension.
  if (auto kept = fit(name.stem, suffix, name.extension, limit))
    return *std::move(kept);
  const std::string whole = name.stem + name.extension;
  return fit(whole, suffix, {}, limit).value_or(std::string(cut(whole, limit)));
}

CommandAnswer save_download(const std::optional<std::filesystem::path> &downloads,
                            std::string_view name, std::span<const std::uint8_t> data) {
  if (!downloads || downloads->empty())
    return CommandAnswer::failure("unknown path");
  // A NUL would silently cut the name short at the system call, so such a name is refused.
  if (name.find('\0') != std::string_view::npos) {
    return CommandAnswer::failure("file name contains a NUL character");
  }

  const std::string file_name = download_file_name(name);
  const StemAndExtension split = split_extension(file_name);

  std::error_code error;
  std::filesystem::create_directories(*downloads, error);
  if (error)
    return CommandAnswer::failure(folder_problem(*downloads).value_or(error.message()));
  FileDescriptor folder(::open(downloads->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() < 0)
    return CommandAnswer::failure(system_error_text(errno));

  // The bytes go into a temporary file first: a save that fails part way (a full disk) leaves
  // nothing behind, and a name appears only with all of its bytes on the disk.
  TemporaryFile temporary = create_temporary(folder.get());
  if (temporary.fd < 0)
    return CommandAnswer::failure(system_error_text(temporary.error));
  FileDescriptor file(temporary.fd);
  const auto discard = [&](int reason) {
    ::unlinkat(folder.get(), temporary.name.c_str(), 0);
    return CommandAnswer::failure(system_error_text(reason));
  };
  if (const int write_error = write_all(file.get(), data); write_error != 0)
    return discard(write_error);
  if (::fsync(file.get()) != 0)
    return discard(errno);
  if (const int close_error = file.close(); close_error != 0)
    return discard(close_error);

  // Publishing never replaces a file, so two saves of one name, even at the same moment, end up
  // under two numbers.
  const std::size_t limit = name_limit(folder.get());
  bool link_instead = false;
  for (int number = 1; number <= highest_number; ++number) {
    const std::string candidate = fitted_name(split, number, limit);
    int publish_error = 0;
    switch (publish(folder.get(), temporary.name, candidate, link_instead, publish_error)) {
    case Published::done:
      return CommandAnswer::success((*downloads / candidate).string());
    case Published::taken:
      continue;
    case Published::failed:
      return discard(publish_error);
    }
  }
  ::unlinkat(folder.get(), temporary.name.c_str(), 0);
  return CommandAnswer::failure("too many files with that name");
}

std::string utf8_lossy(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  constexpr std::string_view replacement = "\xEF\xBF\xBD";
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
      out += text[i++];
      continue;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4, minimum = 0x10000;
    }
    char32_t code_point = length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
    std::size_t taken = 1;
    while (length != 0 && taken < length && i + taken < text.size()) {
      const auto next = static_cast<unsigned char>(text[i + taken]);
      if ((next & 0xC0) != 0x80)
        break;
      code_point = (code_point << 6) | (next & 0x3F);
      ++taken;
    }
    const bool valid = length != 0 && taken == length && code_point >= minimum &&
                       code_point <= 0x10FFFF && !(code_point >= 0xD800 && code_point <= 0xDFFF);
    if (valid) {
      out.append(text.substr(i, length));
      i += length;
    } else {
      // One replacement per maximal bad prefix, as the usual decoders do.
      out.append(replacement);
      i += taken;
    }
  }
  return out;
}

} // namespace tulondo
