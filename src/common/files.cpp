#include "common/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>

namespace q47 {
namespace {

ReadError read_error(int error) { return ReadError{std::strerror(error), error == ENOENT}; }

// Reads from `fd` until its end or `limit` bytes; closes it.
std::variant<std::string, ReadError> read_and_close(int fd, std::size_t limit) {
  std::string text;
  char buffer[65536];
  while (text.size() < limit) {
    const std::size_t want = std::min(sizeof buffer, limit - text.size());
    const ssize_t got = ::read(fd, buffer, want);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      ::close(fd);
      return read_error(error);
    }
    text.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return text;
}

// Writes all of `bytes` to `fd`; the reason when it could not.
std::optional<std::string> write_all(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t done = ::write(fd, bytes.data(), bytes.size());
    if (done < 0 && errno == EINTR) continue;
    if (done < 0) return std::strerror(errno);
    if (done == 0) return std::strerror(ENOSPC);
    bytes = bytes.subspan(static_cast<std::size_t>(done));
  }
  return std::nullopt;
}

// A new, empty file beside `path` for its replacement, created without following links; its
// name in `temporary`, or -1 with errno set.
int create_beside(const std::string& path, mode_t mode, std::string& temporary) {
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = folder + "." + name + "." + std::to_string(::getpid()) + "." +
                std::to_string(attempt) + ".tmp";
    const int fd =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

std::variant<std::string, ReadError> read_file(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return read_error(errno);
  struct stat info {};
  const int stat_error = ::fstat(fd, &info) != 0 ? errno : S_ISDIR(info.st_mode) ? EISDIR : 0;
  if (stat_error != 0) {
    ::close(fd);
    return read_error(stat_error);
  }
  return read_and_close(fd, std::numeric_limits<std::size_t>::max());
}

std::optional<std::string> refusal_for(mode_t mode) {
  if (S_ISREG(mode)) return std::nullopt;
  if (S_ISLNK(mode)) return "Is a symbolic link";
  if (S_ISDIR(mode)) return std::strerror(EISDIR);
  if (S_ISFIFO(mode)) return "Is a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "Is a device";
  return "Not a regular file";
}

std::variant<std::string, ReadError> read_regular_file(const std::string& path, std::size_t limit) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return read_error(errno);
  if (const auto refusal = refusal_for(info.st_mode)) return ReadError{*refusal};
  // Something else may have taken the name since: open it so that it can neither be followed
  // nor make us wait, and look again at what was opened.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == ELOOP ? ReadError{"Is a symbolic link"} : read_error(errno);
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    const std::string reason = refusal_for(info.st_mode).value_or(std::strerror(errno));
    ::close(fd);
    return ReadError{reason};
  }
  return read_and_close(fd, limit);
}

std::optional<std::string> replace_file(const std::string& path,
                                        std::span<const std::uint8_t> bytes) {
  struct stat old {};
  mode_t mode = 0666;
  bool keep_mode = false;
  if (::lstat(path.c_str(), &old) == 0) {
    if (auto refusal = refusal_for(old.st_mode)) return refusal;
    mode = old.st_mode & 0777;
    keep_mode = true;
  } else if (errno != ENOENT) {
    return std::strerror(errno);
  }
  std::string temporary;
  const int fd = create_beside(path, mode, temporary);
  if (fd < 0) return std::strerror(errno);
  std::optional<std::string> failure = write_all(fd, bytes);
  // The umask narrowed the bits of the new file; the old file's bits are what its owner chose.
  if (!failure && keep_mode && ::fchmod(fd, mode) != 0) failure = std::strerror(errno);
  if (!failure && ::fsync(fd) != 0) failure = std::strerror(errno);
  if (::close(fd) != 0 && !failure) failure = std::strerror(errno);
  if (!failure && ::rename(temporary.c_str(), path.c_str()) != 0) failure = std::strerror(errno);
  if (failure) ::unlink(temporary.c_str());
  return failure;
}

bool same_file(const std::string& a, const std::string& b) {
  struct stat first {
  }, second{};
  if (::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0) {
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
  }
  std::error_code ignored;
  return std::filesystem::weakly_canonical(a, ignored) ==
         std::filesystem::weakly_canonical(b, ignored);
}

}  // namespace q47
