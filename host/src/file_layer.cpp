/*
 * Turns the POSIX calls the document store needs into methods that answer 0 or an errno value. The
 * object keeps no state: a descriptor from open belongs to the caller until close, while read,
 * list and sync_folder open and close their own. Getting a replaced file durably onto the disk
 * takes several calls in order: write, fsync, rename, then sync_folder, because syncing a file
 * does not sync the folder entry that names it.
 */
#include "file_layer.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tulondo {

int PosixFiles::open(const std::string &path, int flags, int &fd) {
  do {
    // The mode counts only when the flags create the file, and the umask narrows it.
    fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd < 0 ? errno : 0;
}

int PosixFiles::close(int fd) {
  // An interrupted close has still released the descriptor.
  return ::close(fd) != 0 && errno != EINTR ? errno : 0;
}

int PosixFiles::write(int fd, std::string_view data) {
  while (!data.empty()) {
    // The kernel may take fewer bytes than offered: if 4 of 10 go in, the next round offers the
    // remaining 6.
    const ssize_t written = ::write(fd, data.data(), data.size());
    if (written < 0) {
      if (errno == EINTR)
        continue;
      return errno;
    }
    data.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

int PosixFiles::fsync(int fd) {
  return ::fsync(fd) != 0 ? errno : 0;
}

int PosixFiles::fdatasync(int fd) {
  return ::fdatasync(fd) != 0 ? errno : 0;
}

int PosixFiles::truncate(int fd, off_t size) {
  return ::ftruncate(fd, size) != 0 ? errno : 0;
}

int PosixFiles::rename(const std::string &from, const std::string &to, bool replace) {
  if (replace)
    return ::rename(from.c_str(), to.c_str()) != 0 ? errno : 0;
  // The kernel checks and renames in one step, so no other process can create the target in
  // between.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
    return 0;
  // These three mean that the flag is not supported here; EEXIST and the rest are real answers. In
  // the fallback the file briefly has both names, so a crash midway leaves two names rather than
  // none.
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
    return errno;
  // Without a rename that refuses to replace, a hard link never replaces either.
  if (::link(from.c_str(), to.c_str()) != 0)
    return errno;
  ::unlink(from.c_str());
  return 0;
}

int PosixFiles::unlink(const std::string &path) {
  return ::unlink(path.c_str()) != 0 ? errno : 0;
}

int PosixFiles::make_folder(const std::string &path) {
  if (::mkdir(path.c_str(), 0777) == 0)
    return 0;
  if (errno != EEXIST)
    return errno;
  // EEXIST is also the answer for a plain file of that name, hence the look at its type. stat
  // follows links, so a link to a folder passes.
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0)
    return errno;
  return S_ISDIR(status.st_mode) ? 0 : ENOTDIR;
}

int PosixFiles::read(const std::string &path, std::string &contents) {
  int fd = -1;
  if (const int error = open(path, O_RDONLY, fd); error != 0)
    return error;
  contents.clear();
  struct stat status {};
  // The size is only a hint for reserving; the loop reads until end of file, even if the file
  // grows meanwhile.
  if (::fstat(fd, &status) == 0 && status.st_size > 0)
    contents.reserve(static_cast<std::size_t>(status.st_size));
  char buffer[1 << 16];
  while (true) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR)
        continue;
      // Saved first, since close may overwrite errno.
      const int error = errno;
      ::close(fd);
      return error;
    }
    if (got == 0)
      break;
    contents.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return 0;
}

int PosixFiles::list(const std::string &folder, std::vector<std::string> &names) {
  names.clear();
  DIR *dir = ::opendir(folder.c_str());
  if (dir == nullptr)
    return errno;
  while (const dirent *entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..")
      names.emplace_back(name);
  }
  ::closedir(dir);
  return 0;
}

int PosixFiles::sync_folder(const std::string &folder) {
  int fd = -1;
  if (const int error = open(folder, O_RDONLY | O_DIRECTORY, fd); error != 0)
    return error;
  const int error = ::fsync(fd) != 0 ? errno : 0;
  ::close(fd);
  return error;
}

int PosixFiles::has_name(int fd, bool &named) {
  struct stat status {};
  if (::fstat(fd, &status) != 0)
    return errno;
  // A deleted file stays writable through an open descriptor; only its link count of 0 shows that
  // the writes can no longer be found by name.
  named = status.st_nlink > 0;
  return 0;
}

} // namespace tulondo
