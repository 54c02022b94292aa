#include "platform/recorder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/serial_port.h"
#include "sim/recording.h"

namespace q47 {
namespace {

std::mutex file_mutex;
std::FILE* file = nullptr;
std::chrono::steady_clock::time_point started;

void write_line(std::span<const u8> bytes, std::chrono::steady_clock::time_point at) {
  const auto time_us = std::chrono::duration_cast<std::chrono::microseconds>(at - started).count();
  const std::string line = sim::format_recording_line(time_us, bytes);
  std::lock_guard hold(file_mutex);
  if (file == nullptr) return;
  std::fwrite(line.data(), 1, line.size(), file);
  std::fflush(file);  // a recording must survive the terminal's crash
}

}  // namespace

bool start_recording(const std::string& path, std::string& error) {
  stop_recording();
  // Owner only: the stream holds everything the controller sent, the value dialled at the
  // password prompt included.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  std::FILE* opened = fd < 0 ? nullptr : fdopen(fd, "wb");
  if (opened == nullptr) {
    error = std::strerror(errno);
    if (fd >= 0) close(fd);
    return false;
  }
  const std::string header = std::string(sim::kRecordingHeader) + "\n";
  std::fwrite(header.data(), 1, header.size(), opened);
  {
    std::lock_guard hold(file_mutex);
    file = opened;
    started = std::chrono::steady_clock::now();
  }
  set_receive_observer(write_line);
  return true;
}

void start_recording_from_environment() {
  const char* path = std::getenv("Q47_RECORD");
  if (path == nullptr || *path == '\0') return;
  std::string error;
  if (!start_recording(path, error)) {
    std::fprintf(stderr, "q47: cannot record into %s: %s\n", path, error.c_str());
  }
}

void stop_recording() {
  set_receive_observer({});
  std::lock_guard hold(file_mutex);
  if (file != nullptr) std::fclose(file);
  file = nullptr;
}

}  // namespace q47
