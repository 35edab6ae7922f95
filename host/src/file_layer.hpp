#pragma once
// Every file operation of the document store goes through this one interface, so that tests can
// make any single call fail (a full disk, a crash between two steps) and see what is left.
// Each call answers 0 or the errno of its failure.

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace tulondo {

class FileLayer {
public:
  virtual ~FileLayer() = default;
  // Opens `path` with open(2)'s flags (O_CLOEXEC is added); `fd` is set on success.
  virtual int open(const std::string &path, int flags, int &fd) = 0;
  virtual int close(int fd) = 0;
  // Writes all of `data` at the file's end position, resuming after short writes. On failure
  // part of it may have been written.
  virtual int write(int fd, std::string_view data) = 0;
  virtual int fsync(int fd) = 0;
  virtual int fdatasync(int fd) = 0;
  virtual int truncate(int fd, off_t size) = 0;
  // rename(2) when `replace`, else renameat2 with RENAME_NOREPLACE (EEXIST when taken).
  virtual int rename(const std::string &from, const std::string &to, bool replace) = 0;
  virtual int unlink(const std::string &path) = 0;
  // Makes a folder; an existing folder is no failure.
  virtual int make_folder(const std::string &path) = 0;
  // The whole file.
  virtual int read(const std::string &path, std::string &contents) = 0;
  // The names in a folder, without "." and "..".
  virtual int list(const std::string &folder, std::vector<std::string> &names) = 0;
  // fsync of the folder itself, so that a rename or a new name in it reaches the disk.
  virtual int sync_folder(const std::string &folder) = 0;
  // Whether the open file still has a name (it was not deleted, nor the folder around it).
  virtual int has_name(int fd, bool &named) = 0;
};

// The real file system.
class PosixFiles final : public FileLayer {
public:
  int open(const std::string &path, int flags, int &fd) override;
  int close(int fd) override;
  int write(int fd, std::string_view data) override;
  int fsync(int fd) override;
  int fdatasync(int fd) override;
  int truncate(int fd, off_t size) override;
  int rename(const std::string &from, const std::string &to, bool replace) override;
  int unlink(const std::string &path) override;
  int make_folder(const std::string &path) override;
  int read(const std::string &path, std::string &contents) override;
  int list(const std::string &folder, std::vector<std::string> &names) override;
  int sync_folder(const std::string &folder) override;
  int has_name(int fd, bool &named) override;
};

} // namespace tulondo
