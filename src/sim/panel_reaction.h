// The simulated controller's answer to the operator at the terminal's panel. The function
// switch chooses the machine's mode by the switch table (link/switch_functions.h): manual mode,
// program selection, parameter setting of the chosen program, its cycle, dressing. F1 to F4 act
// as the soft keys the current screen labels: "X/Z" switches the axis and F3 of manual mode the
// reference (A or V); "SET" held raises the selected value step by step and "RES" puts it back;
// "GO TO WSP" starts the cycle, whose phases then follow each other with the dwell counter
// running; a key the screen leaves unlabelled moves the selection (F1 to the next entry, F4 to
// the one before), standing in for the hand wheel. On entering a mode it notes the soft keys
// that mode's screen draws, by their labels. Everything happens on the records on virtual time,
// so tests drive it without a clock.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/clock.h"
#include "link/switch_functions.h"
#include "sim/controller_records.h"
#include "sim/fields.h"
#include "sim/panel_messages.h"
#include "sim/scenario.h"

namespace q47::sim {

class PanelReaction {
 public:
  explicit PanelReaction(ControllerRecords& records);

  // Takes over the machine at `now` with the switch at `switch_position`: sets the mode the
  // switch selects, keeping the records' values otherwise.
  void start(int switch_position, MonoTime now);

  void on_message(const PanelMessage& message, MonoTime now);

  // Moves what moves up to `now`: held keys, the cycle's phases, the axes.
  void advance_to(MonoTime now);

  // Lines for the log since the last call ("program 2 (A) chosen", "cycle done").
  std::vector<std::string> take_notes();

  int switch_position() const { return switch_; }
  SwitchFunction function() const { return kSwitchFunctions[static_cast<std::size_t>(switch_)]; }

  // Puts the records into a plausible resting machine: programs, parameters, axes.
  static void set_machine_defaults(ControllerRecords& records);

 private:
  struct Target {
    std::size_t record;
    std::size_t offset;
    Encoding encoding;
    std::int64_t step;  // raw units a held "SET" adds each repeat
  };
  struct Motion {
    std::size_t record;
    std::size_t offset;
    Encoding encoding;
    Ramp ramp;
    MonoTime start;
  };

  void enter_mode(MonoTime now);
  void press(int key, MonoTime now);
  void release(int key);
  void press_manual(int key, MonoTime now);
  void press_program_screen(int key);
  void press_parameter_screen(int key);
  void press_cycle(int key, MonoTime now);
  void move_selection(int direction);
  std::optional<Target> selected_target() const;
  void reset_selected();
  void raise_selected();
  void start_cycle(MonoTime now);
  void enter_phase(std::size_t phase, MonoTime now);
  void move(const char* field, std::int64_t from, std::int64_t to, std::chrono::microseconds period,
            Ramp::Shape shape, MonoTime now);
  void stop_motion(const char* field);
  std::int64_t get(const char* field) const;
  void set(const char* field, std::int64_t value);
  void note(std::string text) { notes_.push_back(std::move(text)); }
  bool parameter_list_shown() const;

  ControllerRecords& records_;
  ControllerRecords defaults_;  // what "RES" goes back to
  int switch_ = 0;
  std::size_t program_entry_ = 2;  // index into the program list
  std::array<bool, 5> held_{};     // index 1..4 = F1..F4
  MonoTime next_repeat_{0};
  // The running cycle: phase index into the family's phase table, or nothing.
  std::optional<std::size_t> phase_;
  MonoTime phase_start_{0};
  std::optional<MonoTime> touch_wait_until_;
  std::vector<Motion> motions_;
  std::vector<std::string> notes_;
};

}  // namespace q47::sim
