/*
 * Compares the receiver's running counters with those of the previous sample to judge the link,
 * then words the result. `LinkMonitor` only remembers the last sample and when frames were last
 * seen; the caller asks `due` and then calls `update`, which moves that memory forward. The text
 * functions build on each other, from the bare state up to the window title.
 */
#include "core/link_status.h"

#include <cstdio>
#include <utility>

namespace q47 {

LinkMonitor::LinkMonitor(std::string device, MonoTime start)
    : device_(std::move(device)), last_frame_(start) {}

bool LinkMonitor::due(MonoTime now) const {
  return !last_update_ || now - *last_update_ >= kPeriod;
}

LinkStatus LinkMonitor::update(MonoTime now, const LinkStats& stats,
                               const std::string& device_error) {
  LinkStatus status;
  status.device = device_;
  // The difference is unsigned, so the accepted count must not fall between calls, or it would
  // wrap to a huge number.
  const std::uint64_t new_frames = stats.frames_accepted - frames_accepted_;
  // The first call has no earlier sample and leaves the rate at 0; the test also rules out
  // dividing by zero. 20 new frames in 1.01 s give 19.8.
  if (last_update_ && now > *last_update_) {
    status.frames_per_second = static_cast<double>(new_frames) /
                               std::chrono::duration<double>(now - *last_update_).count();
  }
  // Done before the state is chosen, so frames count as seen even while a device error is
  // reported.
  if (new_frames > 0) last_frame_ = now;
  frames_accepted_ = stats.frames_accepted;
  last_update_ = now;
  status.frame_seen = stats.frames_accepted > 0;
  status.frames_dropped = stats.frames_bad_checksum + stats.frames_bad_letter + stats.frames_gap;
  // A device error outranks arriving frames.
  if (!device_error.empty()) {
    status.state = LinkState::kDeviceError;
    status.device_error = device_error;
  } else if (new_frames > 0) {
    status.state = LinkState::kConnected;
  } else {
    status.state = LinkState::kNoData;
    // The cast drops the fraction: 1.9 s of silence is reported as 1.
    status.silent_s = static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::seconds>(now - last_frame_).count());
  }
  return status;
}

std::string link_state_text(const LinkStatus& status) {
  switch (status.state) {
    case LinkState::kConnected: return "connected";
    case LinkState::kNoData: return "no data for " + std::to_string(status.silent_s) + " s";
    case LinkState::kDeviceError: return status.device_error;
  }
  return {};
}

std::string link_status_text(const LinkStatus& status, bool with_rates) {
  std::string text = status.device + " · " + link_state_text(status);
  if (with_rates) {
    char rates[64];
    std::snprintf(rates, sizeof rates, " · %.1f frames/s · %llu dropped", status.frames_per_second,
                  static_cast<unsigned long long>(status.frames_dropped));
    text += rates;
  }
  return text;
}

std::string terminal_title(const LinkStatus& status, bool with_rates,
                           std::string_view machine_name) {
  std::string title(machine_name);
  // The separator is added only after a name, so a title without one starts at "q47term".
  if (!title.empty()) title += " · ";
  title += "q47term · " + link_status_text(status, with_rates);
  if (!status.frame_seen) title += std::string(" · ") + kKeysHint;
  return title;
}

}  // namespace q47
