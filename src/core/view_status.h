// The remote view's account of the terminal: the state of the controller link as seen from the
// receiver's counters and `ComErr`, the rates of frames and pictures, and the whole status as
// one JSON object. Pure: the caller samples the counters and tells the time.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "link/receiver.h"

namespace q47 {

using ViewClock = std::chrono::steady_clock;

// Events per second over the last whole second or more: the count at the start of a window and
// at its end; a window closes at the first sample a second or more after it opened.
class RateMeter {
 public:
  void sample(std::uint64_t count, ViewClock::time_point now);
  double per_second() const { return rate_; }

 private:
  std::optional<std::uint64_t> window_count_;
  ViewClock::time_point window_start_{};
  double rate_ = 0;
};

enum class LinkState : std::uint8_t {
  kConnected,  // frames arrive and the watchdog holds
  kNoData,     // no frame yet, or the watchdog ran out (`ComErr`)
};

struct LinkSummary {
  LinkState state = LinkState::kNoData;
  std::optional<double> silent_s;  // since the last accepted frame; nothing before the first
  double frames_per_s = 0;
};

// Follows the receiver's counters from sample to sample.
class LinkWatch {
 public:
  void sample(const LinkStats& stats, bool link_lost, ViewClock::time_point now);
  LinkSummary summary(ViewClock::time_point now) const;
  const LinkStats& counters() const { return stats_; }

 private:
  LinkStats stats_;
  bool lost_ = true;
  std::optional<ViewClock::time_point> last_frame_;
  RateMeter frames_;
};

// "connected", "no data for 12 s" or "no data".
std::string link_text(const LinkSummary& link);

struct ViewStatus {
  std::string_view version;
  std::string_view port;              // the serial device
  LinkSummary link;
  LinkStats counters;
  std::optional<std::uint8_t> REZIM;  // of the current picture; nothing before the first
  std::uint64_t picture = 0;          // the current picture's number, 0 before the first
  double pictures_per_s = 0;
};

// One JSON object, without a line end:
// {"version":"0.1.0","port":"/dev/ttyS0","link":"connected","link_text":"connected",
//  "silent_s":0.05,"REZIM":3,"picture":12,"frames_per_s":20.0,"pictures_per_s":2.0,
//  "receiver":{"bytes_received":..,"frames_accepted":..,"frames_bad_checksum":..,
//  "frames_bad_letter":..,"frames_gap":..}}
std::string status_json(const ViewStatus& status);

// `text` as a JSON string with its quotes.
std::string json_string(std::string_view text);

}  // namespace q47
