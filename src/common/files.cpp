#include "common/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace q47 {
namespace {

Error read_error(int error) { return Error{std::strerror(error), error == ENOENT}; }

Error system_error() { return Error{std::strerror(errno)}; }

// Reads from `fd` until its end or `limit` bytes, with room made for `expected` bytes; closes it.
Result<std::string> read_and_close(int fd, std::size_t limit, std::size_t expected = 0) {
  std::string text;
  text.reserve(std::min(expected, limit));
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

// A user's input may be a regular file or a pipe: both are read up to a limit, so neither can
// fill the memory. A device (/dev/zero) never ends, and opening one may act on it.
Status check_input_kind(mode_t mode) {
  if (S_ISFIFO(mode)) return Done{};
  return check_regular_file(mode);
}

// "64 MiB", "16 KiB", "100 bytes".
std::string size_in_words(std::size_t bytes) {
  constexpr std::size_t kKiB = 1024, kMiB = 1024 * kKiB;
  if (bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
  if (bytes % kKiB == 0) return std::to_string(bytes / kKiB) + " KiB";
  return std::to_string(bytes) + " bytes";
}

// Writes all of `bytes` to `fd`.
Status write_all(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t done = ::write(fd, bytes.data(), bytes.size());
    if (done < 0 && errno == EINTR) continue;
    if (done < 0) return system_error();
    if (done == 0) return Error{std::strerror(ENOSPC)};
    bytes = bytes.subspan(static_cast<std::size_t>(done));
  }
  return Done{};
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

Result<std::string> read_input_file(const std::string& path, std::size_t limit) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return read_error(errno);
  if (const Status kind = check_input_kind(info.st_mode); !kind) return kind.error();
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return read_error(errno);
  // Something else may have taken the name since: look again at what was opened.
  if (::fstat(fd, &info) != 0) {
    const Error error = system_error();
    ::close(fd);
    return error;
  }
  if (const Status kind = check_input_kind(info.st_mode); !kind) {
    ::close(fd);
    return kind.error();
  }
  const std::size_t size = S_ISREG(info.st_mode) ? static_cast<std::size_t>(info.st_size) : 0;
  Result<std::string> text = read_and_close(fd, limit + 1, size);
  if (text && text->size() > limit) return Error{"larger than " + size_in_words(limit)};
  return text;
}

Status check_regular_file(mode_t mode) {
  if (S_ISREG(mode)) return Done{};
  if (S_ISLNK(mode)) return Error{"Is a symbolic link"};
  if (S_ISDIR(mode)) return Error{std::strerror(EISDIR)};
  if (S_ISFIFO(mode)) return Error{"Is a FIFO"};
  if (S_ISCHR(mode) || S_ISBLK(mode)) return Error{"Is a device"};
  return Error{"Not a regular file"};
}

Result<std::string> read_regular_file(const std::string& path, std::size_t limit) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return read_error(errno);
  if (const Status regular = check_regular_file(info.st_mode); !regular) return regular.error();
  // Something else may have taken the name since: open it so that it can neither be followed
  // nor make us wait, and look again at what was opened.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == ELOOP ? Error{"Is a symbolic link"} : read_error(errno);
  if (::fstat(fd, &info) != 0) {
    const Error failure = system_error();
    ::close(fd);
    return failure;
  }
  if (const Status regular = check_regular_file(info.st_mode); !regular) {
    ::close(fd);
    return regular.error();
  }
  return read_and_close(fd, limit);
}

Status replace_file(const std::string& path, std::span<const std::uint8_t> bytes) {
  struct stat old {};
  mode_t mode = 0666;
  bool keep_mode = false;
  if (::lstat(path.c_str(), &old) == 0) {
    if (Status regular = check_regular_file(old.st_mode); !regular) return regular;
    mode = old.st_mode & 0777;
    keep_mode = true;
  } else if (errno != ENOENT) {
    return system_error();
  }
  std::string temporary;
  const int fd = create_beside(path, mode, temporary);
  if (fd < 0) return system_error();
  Status written = write_all(fd, bytes);
  // The umask narrowed the bits of the new file; the old file's bits are what its owner chose.
  if (written && keep_mode && ::fchmod(fd, mode) != 0) written = system_error();
  if (written && ::fsync(fd) != 0) written = system_error();
  if (::close(fd) != 0 && written) written = system_error();
  if (written && ::rename(temporary.c_str(), path.c_str()) != 0) written = system_error();
  if (!written) ::unlink(temporary.c_str());
  return written;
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
