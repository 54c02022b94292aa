// The scenario player: runs a parsed scenario against the controller's records on virtual time.
// The caller says what time it is (the time since the start); the player applies every step
// that has become due, in order, then sets each running ramp to its value at that time. Notes and
// link switches of the applied steps are handed back for the caller to print and obey.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/clock.h"
#include "sim/controller_records.h"
#include "sim/scenario.h"

namespace q47::sim {

class ScenarioPlayer {
 public:
  // A scenario whose steps take no time together plays once, even when it says repeat.
  ScenarioPlayer(Scenario scenario, ControllerRecords& records);

  struct Events {
    std::vector<std::string> notes;
    std::vector<int> lines;  // file lines of the steps applied
  };

  // Applies the steps due up to `now` and updates the ramps. Time must not go backwards.
  Events advance_to(MonoTime now);

  // False after LINK=off until LINK=on.
  bool link_on() const { return link_on_; }
  // True when a scenario without repeat has applied its last step and no ramp runs any more.
  bool finished() const;
  // When the next step is due, or nothing when none is left.
  std::optional<MonoTime> next_step() const;

  // Stops every ramp of the field at `record`/`offset` (someone else now sets that field).
  void stop_ramps_at(std::size_t record, std::size_t offset);

 private:
  struct RunningRamp {
    Ramp ramp;
    MonoTime start;
  };

  void apply(const Step& step, MonoTime at, Events& events);
  void write_ramp(const RunningRamp& running, MonoTime now);

  Scenario scenario_;
  ControllerRecords& records_;
  std::size_t next_ = 0;  // index of the next step to apply
  MonoTime next_due_{0};  // when it is due
  std::vector<RunningRamp> ramps_;
  bool link_on_ = true;
};

// The value of a ramp `elapsed` after its start (raw units).
std::int64_t ramp_value(const Ramp& ramp, std::chrono::nanoseconds elapsed);

}  // namespace q47::sim
