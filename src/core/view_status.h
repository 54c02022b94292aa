// The remote view's account of the terminal as one JSON object: the machine's state
// (core/machine_state.h) with the dates of its changes, the link's status (core/link_status.h),
// the receiver's counters, the current picture and the rate of pictures. docs/view.md describes
// every field.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/clock.h"
#include "core/link_status.h"
#include "core/machine_state_slot.h"
#include "link/receiver.h"

namespace q47 {

// Where the remote view's thread reads the link from: the receiver's counters and the serial
// device's problem (empty while it is usable). Both are safe to call from any thread.
class ViewLinkSource {
 public:
  virtual ~ViewLinkSource() = default;
  virtual LinkStats stats() const = 0;
  virtual std::string device_problem() const = 0;
};

// Events per second over the last whole second or more: the count at the start of a window and
// at its end; a window closes at the first sample a second or more after it opened.
class RateMeter {
 public:
  void sample(std::uint64_t count, MonoTime now);
  double per_second() const { return rate_; }

 private:
  std::optional<std::uint64_t> window_count_;
  MonoTime window_start_{};
  double rate_ = 0;
};

// The form of the status; it grows when a field changes its meaning or goes.
inline constexpr int kStatusVersion = 2;

struct ViewStatus {
  std::string_view version;
  MonoTime now{};                // when the status is made, on the state's clock
  MachineStateSnapshot machine;  // generation 0: no state yet
  LinkStatus link;               // its device is the port
  LinkStats counters;
  std::optional<std::uint8_t> REZIM;  // of the current picture; nothing before the first
  std::uint64_t picture = 0;          // the current picture's number, 0 before the first
  double pictures_per_s = 0;
};

// One JSON object, without a line end:
// {"status_version":2,"version":"0.1.0","name":"bruska-3","time":"2026-12-25T08:00:00.000Z",
//  "port":"/dev/ttyS0","link":"connected","link_text":"connected","link_since":"...",
//  "silent_s":0,"screen":{"REZIM":27,"code":"D1","name_cs":"...","name_en":"...","since":"..."},
//  "condition":{"level":"error","code":5,"warning_bit":false,"text":"ERROR 6a: ...",
//  "since":"..."},
//  "program":{"number":3,"label":"P3","since":"..."},
//  "axes":{"x_mm":12.345,"z_mm":-1.000,"since":"..."},"override":{"percent":100,"since":"..."},
//  "REZIM":27,"picture":12,"frames_per_s":20.0,"pictures_per_s":2.0,
//  "receiver":{"bytes_received":..,"frames_accepted":..,"frames_bad_checksum":..,
//  "frames_bad_letter":..,"frames_gap":..}}
// "link" is "connected", "no data" or "device error"; "link_text" says it in words
// (link_state_text); "silent_s" is the whole seconds since the last frame, null before the
// first frame and while the device is not usable. Before the first state the machine's parts
// are null.
std::string status_json(const ViewStatus& status);

// `text` as a JSON string with its quotes; bytes that are not UTF-8 become U+FFFD.
std::string json_string(std::string_view text);

}  // namespace q47
