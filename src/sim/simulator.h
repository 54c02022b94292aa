// The simulated controller as one deterministic object on virtual time: its records, the
// scenario player that changes them, the frame scheduler that sends them and the faults applied
// on the way out; the terminal's panel messages come in through `receive`. The platform main
// only moves bytes and tells the time: it calls `run_until(now)`, writes the transmissions at
// their times, and hands over what the terminal sent.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "sim/controller_records.h"
#include "sim/faults.h"
#include "sim/frame_scheduler.h"
#include "sim/panel_messages.h"
#include "sim/player.h"
#include "sim/scenario.h"

namespace q47::sim {

struct SimConfig {
  FrameRates rates;
  FaultConfig faults;
};

class Simulator {
 public:
  explicit Simulator(SimConfig config, std::optional<Scenario> scenario = std::nullopt);

  struct Transmission {
    std::int64_t at_us;     // when the first byte goes on the line
    std::vector<u8> bytes;  // one frame with its faults, or garbage and a frame
  };

  // Everything due up to `now_us`, in order. Each frame carries the records as they stand at
  // its own send time.
  std::vector<Transmission> run_until(std::int64_t now_us);

  // When run_until next has something to send.
  std::int64_t next_event_us() const;

  // Bytes the terminal sent at `now_us`; returns the messages they completed.
  std::vector<PanelMessage> receive(std::span<const u8> bytes, std::int64_t now_us);

  // Lines for the log since the last call: scenario notes and changes of the link.
  std::vector<std::string> take_notes();

  ControllerRecords& records() { return records_; }
  const FaultCounts& fault_counts() const { return faults_.counts(); }
  bool scenario_finished() const;

 private:
  void update_records(std::int64_t now_us);

  ControllerRecords records_;
  FrameScheduler scheduler_;
  FaultInjector faults_;
  std::unique_ptr<ScenarioPlayer> player_;
  PanelDecoder decoder_;
  std::vector<std::string> notes_;
  bool line_quiet_ = false;  // last frame was withheld (for the note when the link comes back)
};

}  // namespace q47::sim
