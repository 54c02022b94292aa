// The machine's state as data, for everyone who watches the machine from elsewhere (the remote
// view, a fleet page, MTConnect): which machine it is, which screen the controller shows, the
// program, the axes and the override, the controller's error or warning as the message box
// ranks it, the state of the link, and since when each of these holds.
//
// `MachineStateTracker` computes it once per pass from the status record and the link's status
// and keeps the times of the last changes. It is pure: times are on the caller's monotonic
// clock, and the caller's offset from that clock to the wall clock turns them into dates. The
// number dialled at the password prompt is not part of the state, nor is anything else the
// remote view's picture covers.
#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/clock.h"
#include "core/link_status.h"
#include "link/records.h"
#include "widgets/msg.h"

namespace q47 {

// What the operator does on a screen, as far as the screen tells.
enum class ScreenKind : std::uint8_t {
  kManual,       // A1: axes moved by hand
  kParameters,   // B1, B2, B5 to B7, B10, B11: a program's parameters being set
  kTeaching,     // B3, B4: positions of the TCH cycle taught by hand
  kProgramList,  // C: program selection and the machine parameters
  kCycle,        // D1 to D7, D10: a grinding cycle running
  kDressing,     // E1
  kSetup,        // J3, J4: set-up and diamond-adjustment times
  kWaiting,      // J2, J5: a picture waiting for the operator's answer
  kValue,        // J1: a value and the bar graph
  kDiagnostic,   // J6
  kStart,        // J7: the start picture, before the controller has reported a mode
  kUnknown,      // X: a mode without a screen
};

// One screen: its name (as the screens call it), its name in words, and what the title tile
// shows before the program digit. `with_digit` says whether the tile carries '0' + `PROGRAM`.
struct ScreenInfo {
  std::string_view name;
  std::string_view name_cs;
  std::string_view name_en;
  ScreenKind kind;
  std::string_view family;  // the title tile's letters ("P", "DIA"), empty without a tile
  bool with_digit;
};

// The screen that `REZIM` selects; every mode byte has one.
const ScreenInfo& screen_info(std::uint8_t rezim);
// Every screen, once each.
std::span<const ScreenInfo> all_screens();

// The controller's error or warning as the message box shows it, with its text in UTF-8 on one
// line (the box's two lines joined by a blank). It is the controller's own, whatever the screen:
// the lost link, which the box puts first, is the state's `link`; the warnings a screen adds of
// its own ("Probíhá ucení", the configuration mismatch of the program screen) are not the
// controller's and are left out; and the screens without a box still have the condition.
struct MachineCondition {
  MsgLevel level = MsgLevel::kNone;
  std::uint8_t code = 0;     // `ERROD`; 0 for the warning bit of `BITY`
  bool warning_bit = false;  // stands for bit 0x01 of `BITY`
  std::string text;

  bool operator==(const MachineCondition&) const = default;
};

MachineCondition machine_condition(const data3& status);

// The times of the last changes, on the caller's monotonic clock.
struct MachineSince {
  MonoTime screen{};
  MonoTime program{};
  MonoTime axes{};
  MonoTime override_percent{};
  MonoTime condition{};
  MonoTime link{};

  bool operator==(const MachineSince&) const = default;
};

struct MachineState {
  std::string name;
  std::uint8_t rezim = 0xFF;
  const ScreenInfo* screen = nullptr;
  std::uint8_t program = 0;
  std::string program_label;  // the number tile as the screen shows it ("P3", "G"), or empty
  std::int32_t x_um = 0;      // the X and Z positions of the axis display, in micrometres
  std::int32_t z_um = 0;
  std::uint8_t override_percent = 0;
  MachineCondition condition;
  LinkState link = LinkState::kNoData;
  std::string link_problem;  // the device's problem while `link` is kDeviceError
  MachineSince since;

  // Frames arrive: the records are current.
  bool connected() const { return link == LinkState::kConnected; }

  bool operator==(const MachineState&) const = default;
};

// The number tile that the screen of `status` shows: the family letters and, where the screen
// has one, the program digit; on the program screen the type letter of the chosen program.
std::string program_label(const data3& status);

class MachineStateTracker {
 public:
  explicit MachineStateTracker(std::string name);

  // The state from the status record and the link, with the time of every change since the
  // previous update; the first update starts every time at `now`.
  const MachineState& update(MonoTime now, const data3& status, const LinkStatus& link);
  const MachineState& state() const { return state_; }

 private:
  MachineState state_;
  bool started_ = false;
};

// A time on the monotonic clock as a wall-clock time, given the wall clock's offset from the
// monotonic clock (wall now minus monotonic now, taken by the caller at one moment).
using WallTime = std::chrono::system_clock::time_point;
WallTime wall_time(MonoTime at, std::chrono::nanoseconds wall_minus_mono);

// ISO 8601 in UTC with milliseconds: "2026-12-25T08:00:00.000Z".
std::string iso8601_utc(WallTime at);

// A machine's name as given (by its user or as the host's name) made fit to show anywhere: the
// control characters and the bytes that are not UTF-8 are dropped, blanks at either end are
// trimmed, and it is cut to kMachineNameBytes at a character's boundary.
inline constexpr std::size_t kMachineNameBytes = 64;
std::string clean_machine_name(std::string_view given);

// Kamenický bytes as UTF-8; codes without a letter become U+FFFD.
std::string kamenicky_to_utf8(std::string_view text);

}  // namespace q47
