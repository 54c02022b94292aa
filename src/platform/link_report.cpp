#include "platform/link_report.h"

#include <dirent.h>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string_view>

namespace q47 {

namespace {

// The device a path names, with symlinks (/dev/serial/by-id/...) resolved.
std::string resolved(const std::string& path) {
  char buffer[PATH_MAX];
  return realpath(path.c_str(), buffer) != nullptr ? std::string(buffer) : path;
}

}  // namespace

std::optional<LineErrorCounts> line_error_counts(const std::string& path) {
  const std::string device = resolved(path);
  DIR* fds = opendir("/proc/self/fd");
  if (fds == nullptr) return std::nullopt;
  std::optional<LineErrorCounts> counts;
  while (const dirent* entry = readdir(fds)) {
    const std::string link = std::string("/proc/self/fd/") + entry->d_name;
    char target[PATH_MAX];
    const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
    if (n <= 0 || std::string_view(target, static_cast<std::size_t>(n)) != device) continue;
    serial_icounter_struct icount{};
    if (ioctl(std::atoi(entry->d_name), TIOCGICOUNT, &icount) == 0) {
      counts = LineErrorCounts{static_cast<std::uint64_t>(icount.parity),
                               static_cast<std::uint64_t>(icount.frame),
                               static_cast<std::uint64_t>(icount.overrun)};
      break;
    }
  }
  closedir(fds);
  return counts;
}

std::string link_report_line(const LinkStats& stats, const std::optional<LineErrorCounts>& line) {
  std::string text = "q47term link: " + std::to_string(stats.bytes_received) + " bytes received, " +
                     std::to_string(stats.frames_accepted) + " frames accepted, " +
                     std::to_string(stats.frames_bad_checksum) + " dropped by checksum, " +
                     std::to_string(stats.frames_bad_letter + stats.frames_gap) +
                     " abandoned (" + std::to_string(stats.frames_bad_letter) + " bad letter, " +
                     std::to_string(stats.frames_gap) + " gap)";
  if (line) {
    text += "; line errors: " + std::to_string(line->parity) + " parity, " +
            std::to_string(line->framing) + " framing, " + std::to_string(line->overrun) +
            " overrun";
  } else {
    text += "; line errors not counted by the driver";
  }
  return text;
}

}  // namespace q47
