// The state of the controller link in a few words, for the window's title and any other
// display of it: the port's device, then whether frames arrive ("connected"), how long the line
// has been silent ("no data for 12 s"), or why the device is not usable; and the frames per
// second and the frames dropped (bad checksum, or abandoned half-way). `LinkMonitor` takes a
// sample of the receiver's counters at most once a period and turns two samples into a
// status, so the summary changes at most once a period.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/clock.h"
#include "link/receiver.h"

namespace q47 {

enum class LinkState : std::uint8_t { kConnected, kNoData, kDeviceError };

struct LinkStatus {
  std::string device;
  LinkState state = LinkState::kNoData;
  std::uint64_t silent_s = 0;  // kNoData: whole seconds since the last frame (or the start)
  std::string device_error;    // kDeviceError: what the serial port reported
  bool frame_seen = false;     // a good frame has arrived since the start
  double frames_per_second = 0;
  std::uint64_t frames_dropped = 0;  // since the start
};

class LinkMonitor {
 public:
  static constexpr std::chrono::nanoseconds kPeriod = std::chrono::seconds(1);

  LinkMonitor(std::string device, MonoTime start);

  // True when a new status is due: at the start and then once a period.
  bool due(MonoTime now) const;
  // The status from the counters now and the device's problem (empty while it is usable).
  // Calls between due periods report on the time since the previous call.
  LinkStatus update(MonoTime now, const LinkStats& stats, const std::string& device_error);

 private:
  std::string device_;
  std::optional<MonoTime> last_update_;
  MonoTime last_frame_;  // when the accepted count was last seen growing (the start until then)
  std::uint64_t frames_accepted_ = 0;
};

// The state alone: "connected", "no data for 12 s" or the device's problem.
std::string link_state_text(const LinkStatus& status);

// "/dev/ttyUSB0 · connected", and " · 19.8 frames/s · 0 dropped" with `with_rates`.
std::string link_status_text(const LinkStatus& status, bool with_rates);

// The window's title: the machine's name where one is set, the program, the link's status, and
// while no frame has arrived since the start, the keys a first-time user needs.
std::string terminal_title(const LinkStatus& status, bool with_rates,
                           std::string_view machine_name = {});

inline constexpr const char* kKeysHint = "F1–F4 panel keys · ←/→ switch · F5 screenshot · Esc quit";

}  // namespace q47
