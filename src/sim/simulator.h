// The simulated controller as one deterministic object on virtual time: its records, the
// scenario player and the panel reaction that change them, the frame scheduler that sends them
// and the faults applied on the way out; the terminal's panel messages come in through
// `receive`. Without a scenario the panel reaction runs the machine from the start; with one,
// the scenario plays until the operator presses a key or moves the switch (unless `takeover`
// is off), and from then on the panel reaction follows the operator. The platform main
// only moves bytes and tells the time: it calls `run_until(now)`, writes the transmissions at
// their times, and hands over what the terminal sent.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/clock.h"
#include "sim/controller_records.h"
#include "sim/faults.h"
#include "sim/frame_scheduler.h"
#include "sim/panel_messages.h"
#include "sim/panel_reaction.h"
#include "sim/player.h"
#include "sim/scenario.h"

namespace q47::sim {

struct SimConfig {
  FrameRates rates;
  FaultConfig faults;
  bool takeover = true;  // the operator's first action stops the scenario
};

class Simulator {
 public:
  explicit Simulator(SimConfig config, std::optional<Scenario> scenario = std::nullopt);

  struct Transmission {
    MonoTime at;            // when the first byte goes on the line
    std::vector<u8> bytes;  // one frame with its faults, or garbage and a frame
  };

  // Everything due up to `now`, in order. Each frame carries the records as they stand at its
  // own send time.
  std::vector<Transmission> run_until(MonoTime now);

  // When run_until next has something to send.
  MonoTime next_event() const;

  // Bytes the terminal sent at `now`; returns the messages they completed.
  std::vector<PanelMessage> receive(std::span<const u8> bytes, MonoTime now);

  // Lines for the log since the last call: scenario notes and changes of the link.
  std::vector<std::string> take_notes();

  ControllerRecords& records() { return records_; }
  const FaultCounts& fault_counts() const { return faults_.counts(); }
  bool scenario_finished() const;
  // True once the panel reaction runs the machine.
  bool following_panel() const { return following_panel_; }

 private:
  void update_records(MonoTime now);
  void handle(const PanelMessage& message, MonoTime now);

  ControllerRecords records_;
  FrameScheduler scheduler_;
  FaultInjector faults_;
  std::unique_ptr<ScenarioPlayer> player_;
  PanelDecoder decoder_;
  PanelReaction reaction_;
  bool takeover_;
  bool following_panel_ = false;
  std::optional<int> first_switch_;  // switch position of the terminal's first status
  std::vector<std::string> notes_;
  bool line_quiet_ = false;  // last frame was withheld (for the note when the link comes back)
};

}  // namespace q47::sim
