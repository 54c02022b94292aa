#include "platform/recorder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "common/files.h"
#include "platform/system_clock.h"
#include "sim/recording.h"

namespace q47 {
namespace {

// Writes all of `text`; the reason when it could not.
std::optional<std::string> write_text(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::strerror(errno);
    if (n == 0) return std::strerror(ENOSPC);
    done += static_cast<std::size_t>(n);
  }
  return std::nullopt;
}

// The regular file at `path`, created or emptied, owner only; -1 and the reason otherwise.
int open_private(const std::string& path, std::string& error) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) == 0) {
    if (auto refusal = refusal_for(info.st_mode)) {
      error = *refusal;
      return -1;
    }
  }
  const int fd =
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = errno == ELOOP ? "Is a symbolic link" : std::strerror(errno);
    return -1;
  }
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    error = refusal_for(info.st_mode).value_or(std::strerror(errno));
  } else if ((info.st_mode & 0777) != 0600 && ::fchmod(fd, 0600) != 0) {
    error = std::string("cannot make it private: ") + std::strerror(errno);
  } else if (::ftruncate(fd, 0) != 0) {
    error = std::strerror(errno);
  } else {
    return fd;
  }
  ::close(fd);
  return -1;
}

}  // namespace

void Recorder::observe(std::span<const u8> bytes, MonoTime at) {
  std::lock_guard hold(mutex_);
  if (file_ < 0) return;
  const auto time_us = std::chrono::duration_cast<std::chrono::microseconds>(at - started_).count();
  const std::string line = sim::format_recording_line(time_us, bytes);
  // Straight to the file, unbuffered: a recording must survive the terminal's crash.
  if (const auto error = write_text(file_, line)) {
    (void)::ftruncate(file_, length_);  // no half line at the end: what was recorded stays readable
    ::close(file_);
    file_ = -1;
    failure_ = "recording " + path_ + " stopped: " + *error;
    return;
  }
  length_ += static_cast<off_t>(line.size());
}

bool Recorder::start_recording(const std::string& path, std::string& error) {
  stop_recording();
  const int fd = open_private(path, error);
  if (fd < 0) return false;
  if (const auto header_error = write_text(fd, std::string(sim::kRecordingHeader) + "\n")) {
    error = *header_error;
    ::close(fd);
    return false;
  }
  std::lock_guard hold(mutex_);
  file_ = fd;
  path_ = path;
  length_ = static_cast<off_t>(sim::kRecordingHeader.size() + 1);
  failure_.reset();
  started_ = monotonic_now();
  return true;
}

std::optional<std::string> Recorder::start_recording_from_environment() {
  const char* path = std::getenv("Q47_RECORD");
  if (path == nullptr || *path == '\0') return std::nullopt;
  std::string error;
  if (start_recording(path, error)) return std::nullopt;
  return "recording " + std::string(path) + " not started: " + error;
}

std::optional<std::string> Recorder::take_recording_failure() {
  std::lock_guard hold(mutex_);
  return std::exchange(failure_, std::nullopt);
}

void Recorder::stop_recording() {
  std::lock_guard hold(mutex_);
  if (file_ >= 0) ::close(file_);
  file_ = -1;
}

}  // namespace q47
