#pragma once
// What the tests of code pure over a folder share: a temporary folder removed afterwards (its
// permissions restored first, as tests make folders read-only), reading a file and a folder's
// names back, and running a step in a child process, for what changes process-wide state (a
// mount namespace, limits, giving up root).

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace tulondo::testing {

namespace fs = std::filesystem;

class TempDir {
public:
  explicit TempDir(std::string_view prefix = "tulondo-test") {
    std::string pattern = (fs::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr)
      throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    for (const auto &entry : fs::recursive_directory_iterator(path_, ignored))
      fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
  }
  TempDir(const TempDir &) = delete;
  TempDir &operator=(const TempDir &) = delete;
  const fs::path &path() const { return path_; }

private:
  fs::path path_;
};

inline std::string contents(const fs::path &file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::set<std::string> names_in(const fs::path &dir) {
  std::set<std::string> names;
  for (const auto &entry : fs::directory_iterator(dir))
    names.insert(entry.path().filename());
  return names;
}

// Runs `work` in a child process and answers the child's exit status (120 when `work` returned
// without exiting, 128 + the signal when a signal ended it).
template <typename Work> int in_child(Work work) {
  const pid_t child = ::fork();
  if (child == 0) {
    work();
    std::_Exit(120);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The exit status of a child that could not mount its small file system (not permitted here).
constexpr int cannot_mount = 77;

} // namespace tulondo::testing
