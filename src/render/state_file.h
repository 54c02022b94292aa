// Controller states for the headless renderer: a small text file of assignments, one group per
// line, applied in order. Record fields use the simulator's scenario syntax and field table
// (sim/fields.h), so a line of a scenario is a line of a state file without its delay:
//
//   REZIM=33 PROGRAM=3 PARAMETR=6 FV=12.345 TLAC=0x11    # record fields by name
//   EEPROM[24]=1 THRDL=hex:0D0A LCD1="Program A1"        # single bytes, raw bytes, texts
//   LCDOn=1 bflag=0xFF Fn3=1 Prep=2 LINK=off             # the terminal's own state
//   pass=2                                               # run two passes at this point
//
// The terminal's own names: `LCDOn` (0, 1), `bflag` (0 to 255, the blink phase), the panel keys
// `Fn1` to `Fn4` (0 released, 1 held; `F1` to `F4` are the record fields), the switch `Prep`
// (0 to 4) and `LINK` (off: the watchdog has run out, so the lost-link message shows). `pass`
// or `pass=N` (1 to 100) runs passes with the state so far, so that scroll positions can be
// given a history. Parsing only reads the text; the renderer applies the actions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "sim/scenario.h"

namespace q47::render {

// The longest state file the renderer reads: 1 MiB, a thousand times the golden states.
inline constexpr std::size_t kStateFileLimit = std::size_t{1} << 20;

enum class Setting : std::uint8_t { kLCDOn, kBflag, kFn1, kFn2, kFn3, kFn4, kPrep };

struct SetTerminal {
  Setting setting;
  std::uint8_t value;
};

struct RunPasses {
  int count;
};

using StateAction = std::variant<sim::SetBytes, sim::LinkSwitch, SetTerminal, RunPasses>;

struct StateParse {
  std::vector<StateAction> actions;  // in file order; within a line writes before passes
  std::vector<std::string> errors;  // "file:line: message": the terminal's names, then the records'
                                    // (a ramp is an error: a state has fixed values)
  bool ok() const { return errors.empty(); }
};

StateParse parse_state(std::string_view text, std::string_view file_name);

}  // namespace q47::render
