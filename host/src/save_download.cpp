#include "save_download.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <vector>

namespace tulondo {
namespace {

constexpr std::string_view fallback_name = "tulondo-export";
constexpr int highest_number = 999;

std::string system_error_text(int error) {
  return std::generic_category().message(error);
}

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
  if (last.empty() || last == "..")
    return std::string(fallback_name);
  return std::string(last);
}

StemAndExtension split_extension(std::string_view file_name) {
  const auto dot = file_name.rfind('.');
  if (dot == std::string_view::npos || dot == 0)
    return {std::string(file_name), {}};
  return {std::string(file_name.substr(0, dot)), std::string(file_name.substr(dot))};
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
  const auto [stem, extension] = split_extension(file_name);

  std::error_code error;
  std::filesystem::create_directories(*downloads, error);
  if (error)
    return CommandAnswer::failure(error.message());

  for (int number = 1; number <= highest_number; ++number) {
    const std::string candidate =
        number == 1 ? file_name : stem + " (" + std::to_string(number) + ")" + extension;
    const std::filesystem::path path = *downloads / candidate;
    // Create-new opening is what keeps two saves of one name apart, even at the same moment.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST)
        continue;
      return CommandAnswer::failure(system_error_text(errno));
    }
    const int write_error = write_all(fd, data);
    const int close_result = ::close(fd);
    // The partly written file stays: the page learns of the failure and the user keeps the bytes.
    if (write_error != 0)
      return CommandAnswer::failure(system_error_text(write_error));
    if (close_result != 0 && errno != EINTR)
      return CommandAnswer::failure(system_error_text(errno));
    return CommandAnswer::success(path.string());
  }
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
