#include "platform/recorder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>

#include "common/files.h"
#include "platform/environment.h"
#include "platform/serial_port.h"
#include "sim/recording.h"

namespace q47 {
namespace {

std::mutex file_mutex;  // guards everything below
int file = -1;
std::string file_path;
off_t file_length = 0;  // bytes of whole lines written
std::chrono::steady_clock::time_point started;
Status failure = Done{};  // the notice of a failed write, until it is taken

// Writes all of `text`.
Status write_text(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Error{std::strerror(errno)};
    if (n == 0) return Error{std::strerror(ENOSPC)};
    done += static_cast<std::size_t>(n);
  }
  return Done{};
}

// The descriptor of the regular file at `path`, created or emptied, owner only.
Result<int> open_private(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) == 0) {
    if (const Status regular = check_regular_file(info.st_mode); !regular) return regular.error();
  }
  const int fd =
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0) return Error{errno == ELOOP ? "Is a symbolic link" : std::strerror(errno)};
  Status usable =
      ::fstat(fd, &info) != 0 ? Error{std::strerror(errno)} : check_regular_file(info.st_mode);
  if (usable && (info.st_mode & 0777) != 0600 && ::fchmod(fd, 0600) != 0)
    usable = Error{std::string("cannot make it private: ") + std::strerror(errno)};
  if (usable && ::ftruncate(fd, 0) != 0) usable = Error{std::strerror(errno)};
  if (usable) return fd;
  ::close(fd);
  return usable.error();
}

void write_line(std::span<const u8> bytes, std::chrono::steady_clock::time_point at) {
  const auto time_us = std::chrono::duration_cast<std::chrono::microseconds>(at - started).count();
  const std::string line = sim::format_recording_line(time_us, bytes);
  std::lock_guard hold(file_mutex);
  if (file < 0) return;
  // Straight to the file, unbuffered: a recording must survive the terminal's crash.
  if (const Status written = write_text(file, line); !written) {
    (void)::ftruncate(file,
                      file_length);  // no half line at the end: what was recorded stays readable
    ::close(file);
    file = -1;
    failure = Error{"recording " + file_path + " stopped: " + written.error().reason};
    return;
  }
  file_length += static_cast<off_t>(line.size());
}

}  // namespace

Status start_recording(const std::string& path) {
  stop_recording();
  const Result<int> opened = open_private(path);
  if (!opened) return opened.error();
  const int fd = *opened;
  if (Status header = write_text(fd, std::string(sim::kRecordingHeader) + "\n"); !header) {
    ::close(fd);
    return header;
  }
  {
    std::lock_guard hold(file_mutex);
    file = fd;
    file_path = path;
    file_length = static_cast<off_t>(sim::kRecordingHeader.size() + 1);
    failure = Done{};
    started = std::chrono::steady_clock::now();
  }
  set_receive_observer(write_line);
  return Done{};
}

Status start_recording_from_environment() {
  const char* path = read_setting("Q47_RECORD");
  if (path == nullptr || *path == '\0') return Done{};
  const Status recording = start_recording(path);
  if (recording) return recording;
  return Error{"recording " + std::string(path) + " not started: " + recording.error().reason};
}

Status take_recording_failure() {
  std::lock_guard hold(file_mutex);
  return std::exchange(failure, Done{});
}

void stop_recording() {
  set_receive_observer({});
  std::lock_guard hold(file_mutex);
  if (file >= 0) ::close(file);
  file = -1;
}

}  // namespace q47
