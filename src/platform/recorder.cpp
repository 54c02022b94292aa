/*
 * Writes each received chunk as one text line to a private file, behind a header line. Opening and
 * header writing happen before the descriptor is published under the mutex, so the observing
 * thread finds either no recording or a complete one. A failed write closes the file and leaves a
 * notice, which waits until it is taken once or a new recording starts.
 */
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
#include "platform/environment.h"
#include "platform/system_clock.h"
#include "sim/recording.h"

namespace q47 {
namespace {

// Writes all of `text`.
Status write_text(int fd, const std::string& text) {
  // A write may take only part of the text, so the loop goes on from the first unwritten byte.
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
  // Checked before opening, because opening a device or FIFO can itself have effects. A failing
  // lstat is passed over: the file may simply not exist yet.
  struct stat info {};
  if (::lstat(path.c_str(), &info) == 0) {
    if (const Status regular = check_regular_file(info.st_mode); !regular) return regular.error();
  }
  const int fd =
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0) return Error{errno == ELOOP ? "Is a symbolic link" : std::strerror(errno)};
  // Checks the file actually opened, since the path may have changed after lstat. Emptying waits
  // for this check, which is why open has no O_TRUNC.
  Status usable =
      ::fstat(fd, &info) != 0 ? Error{std::strerror(errno)} : check_regular_file(info.st_mode);
  if (usable && (info.st_mode & 0777) != 0600 && ::fchmod(fd, 0600) != 0)
    usable = Error{std::string("cannot make it private: ") + std::strerror(errno)};
  if (usable && ::ftruncate(fd, 0) != 0) usable = Error{std::strerror(errno)};
  if (usable) return fd;
  ::close(fd);
  return usable.error();
}

}  // namespace

void Recorder::observe(std::span<const u8> bytes, MonoTime at) {
  std::lock_guard hold(mutex_);
  if (file_ < 0) return;
  const std::string line = sim::format_recording_line(
      std::chrono::duration_cast<std::chrono::microseconds>(at - started_), bytes);
  // Straight to the file, unbuffered: a recording must survive the terminal's crash.
  if (const Status written = write_text(file_, line); !written) {
    (void)::ftruncate(file_, length_);  // no half line at the end: what was recorded stays readable
    ::close(file_);
    file_ = -1;
    failure_ = Error{"recording " + path_ + " stopped: " + written.error().reason};
    return;
  }
  length_ += static_cast<off_t>(line.size());
}

Status Recorder::start_recording(const std::string& path) {
  // The old recording ends even when the new path then fails to open.
  stop_recording();
  const Result<int> opened = open_private(path);
  if (!opened) return opened.error();
  const int fd = *opened;
  if (Status header = write_text(fd, std::string(sim::kRecordingHeader) + "\n"); !header) {
    ::close(fd);
    return header;
  }
  std::lock_guard hold(mutex_);
  file_ = fd;
  path_ = path;
  length_ = static_cast<off_t>(sim::kRecordingHeader.size() + 1);
  failure_ = Done{};
  started_ = monotonic_now();
  return Done{};
}

Status Recorder::start_recording_from_environment() {
  const char* path = read_setting("Q47_RECORD");
  if (path == nullptr || *path == '\0') return Done{};
  const Status recording = start_recording(path);
  if (recording) return recording;
  return Error{"recording " + std::string(path) + " not started: " + recording.error().reason};
}

Status Recorder::take_recording_failure() {
  std::lock_guard hold(mutex_);
  return std::exchange(failure_, Done{});
}

void Recorder::stop_recording() {
  std::lock_guard hold(mutex_);
  if (file_ >= 0) ::close(file_);
  file_ = -1;
}

}  // namespace q47
