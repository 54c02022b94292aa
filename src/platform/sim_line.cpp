#include "platform/sim_line.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/serial_port.h"

namespace q47 {
namespace {

std::string errno_text(const std::string& what) { return what + ": " + std::strerror(errno); }

// The path as every spelling of it names the same place: absolute, its folder resolved.
std::string absolute_path(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ignored;
  const fs::path absolute = fs::absolute(path, ignored);
  return (fs::weakly_canonical(absolute.parent_path(), ignored) / absolute.filename()).string();
}

// Holds `link_path` for this process: binds an abstract Unix socket named after the path, which
// the kernel releases when the process ends, however it ends. The socket, or -1 (errno
// EADDRINUSE when another process holds the path).
int claim_link(const std::string& link_path) {
  std::string name = "q47sim-link:" + absolute_path(link_path);
  sockaddr_un address{};
  if (name.size() + 1 > sizeof address.sun_path) {
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a, stable across runs
    for (const char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    name = "q47sim-link:" + std::string(hex);
  }
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path + 1, name.data(), name.size());  // sun_path[0] = 0: abstract
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
  if (bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
    const int bind_error = errno;
    close(fd);
    errno = bind_error;
    return -1;
  }
  return fd;
}

// Where the symlink at `path` points; empty when it is none.
std::string link_target(const std::string& path) {
  std::array<char, 256> target{};
  const ssize_t n = readlink(path.c_str(), target.data(), target.size() - 1);
  return n > 0 ? std::string(target.data(), static_cast<std::size_t>(n)) : std::string();
}

}  // namespace

std::unique_ptr<SimLine> SimLine::open_pty(const std::string& link_path, std::string& error) {
  std::unique_ptr<SimLine> line(new SimLine);
  line->claim_ = claim_link(link_path);
  if (line->claim_ < 0) {
    error =
        errno == EADDRINUSE
            ? link_path +
                  " is held by another running simulator; end it or name another path for --link"
            : errno_text("cannot hold " + link_path);
    return nullptr;
  }
  struct stat existing {};
  if (lstat(link_path.c_str(), &existing) == 0 && !S_ISLNK(existing.st_mode)) {
    error = link_path + " exists and is no symlink; name another path for --link";
    return nullptr;
  }
  std::array<char, 128> name{};
  if (openpty(&line->fd_, &line->pty_slave_, name.data(), nullptr, nullptr) != 0) {
    error = errno_text("cannot create a pseudo-terminal");
    return nullptr;
  }
  // Raw from the start, so our frames are not echoed back to us before the terminal sets the
  // line up. Only raw: the line settings themselves are the terminal's to ask for.
  termios settings{};
  tcgetattr(line->pty_slave_, &settings);
  cfmakeraw(&settings);
  tcsetattr(line->pty_slave_, TCSANOW, &settings);
  line->fresh_ = settings;
  fcntl(line->fd_, F_SETFL, fcntl(line->fd_, F_GETFL) | O_NONBLOCK);
  fcntl(line->fd_, F_SETFD, FD_CLOEXEC);
  fcntl(line->pty_slave_, F_SETFD, FD_CLOEXEC);
  unlink(link_path.c_str());  // the link of a simulator that has ended: no running one holds it
  if (symlink(name.data(), link_path.c_str()) != 0) {
    error = errno_text("cannot create the symlink " + link_path);
    return nullptr;
  }
  line->path_ = link_path;
  line->pty_name_ = name.data();
  return line;
}

std::unique_ptr<SimLine> SimLine::open_device(const std::string& path, std::string& error) {
  std::unique_ptr<SimLine> line(new SimLine);
  line->fd_ = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (line->fd_ < 0) {
    error = errno_text("cannot open " + path);
    return nullptr;
  }
  if (ioctl(line->fd_, TIOCEXCL) != 0 || tcgetattr(line->fd_, &line->saved_) != 0) {
    error = errno_text(path + " is not usable as a serial line");
    return nullptr;
  }
  const termios wanted = link_termios(line->saved_);
  if (tcsetattr(line->fd_, TCSANOW, &wanted) != 0) {
    error = errno_text("cannot set 115200 8E1 on " + path);
    return nullptr;
  }
  line->restore_ = true;
  line->path_ = path;
  return line;
}

SimLine::~SimLine() {
  // Only a link that still points at our pseudo-terminal is ours to remove.
  if (!pty_name_.empty() && link_target(path_) == pty_name_) unlink(path_.c_str());
  if (claim_ >= 0) close(claim_);
  if (restore_) tcsetattr(fd_, TCSANOW, &saved_);
  if (pty_slave_ >= 0) close(pty_slave_);
  if (fd_ >= 0) close(fd_);
}

std::vector<u8> SimLine::wait_for_bytes(int timeout_ms) {
  pollfd readable{fd_, POLLIN, 0};
  if (poll(&readable, 1, timeout_ms) <= 0) return {};
  if ((readable.revents & POLLIN) != 0) {
    std::array<u8, 256> buffer;
    const ssize_t n = ::read(fd_, buffer.data(), buffer.size());
    if (n > 0) return {buffer.begin(), buffer.begin() + n};
  }
  if ((readable.revents & (POLLHUP | POLLERR)) != 0) poll(nullptr, 0, 10);  // do not spin
  return {};
}

void SimLine::write(std::span<const u8> bytes) {
  std::size_t done = 0;
  bool flushed = false;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // Nobody reads the line: on a pty its buffer is full of old frames. Drop them, as a cable
    // without a listener would have, and send the fresh ones.
    if (n < 0 && errno == EAGAIN && pty_slave_ >= 0 && !flushed) {
      tcflush(pty_slave_, TCIFLUSH);
      flushed = true;
      continue;
    }
    break;
  }
}

void SimLine::reset_for_next_terminal() {
  if (pty_slave_ < 0) return;
  ioctl(pty_slave_, TIOCNXCL);
  tcsetattr(pty_slave_, TCSANOW, &fresh_);
}

std::size_t SimLine::bytes_in_flight() {
  int count = 0;
  const bool known =
      pty_slave_ >= 0 ? ioctl(pty_slave_, TIOCINQ, &count) == 0 : ioctl(fd_, TIOCOUTQ, &count) == 0;
  return known && count > 0 ? static_cast<std::size_t>(count) : 0;
}

}  // namespace q47
