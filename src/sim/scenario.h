// Scenarios: a small text format, one step per line, that drives the simulated controller.
// A step is a delay after the previous step followed by assignments, applied together:
//
//   500ms REZIM=33 PARAMETR=6 FV=12.345 TLAC=0x11 LCD1="Program A1"
//   2s    ZOSA=-20.000~20.000/4s     # back and forth, a full period every 4 s
//   1s    TCH_STAV=0->9/9s EEPROM[24]=1 THRDL=hex:00010203 LINK=off NOTE="lost link"
//   repeat
//
// The parser turns the text into steps of actions (byte writes, ramps, link switches, notes),
// checking every name and value against the field table; each error names file and line.
// docs/scenarios.md is the user's description of the format.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "sim/fields.h"

namespace q47::sim {

// Writes `bytes` into record `record` from byte `offset` on.
struct SetBytes {
  std::size_t record = 0;
  std::size_t offset = 0;
  std::vector<u8> bytes;
};

// Moves a numeric field from `from` to `to` (raw units) within `period`: once, or back and
// forth for ever (a triangle: `from` to `to` in half the period, back in the other half) until
// the field is assigned again.
struct Ramp {
  enum class Shape { once, back_and_forth };
  Field field{};
  std::int64_t from = 0;
  std::int64_t to = 0;
  std::chrono::microseconds period{0};
  Shape shape = Shape::once;
};

// LINK=off silences the line (no frames at all), LINK=on resumes it.
struct LinkSwitch {
  bool on = true;
};

// NOTE="...": a line the simulator prints when the step is reached.
struct Note {
  std::string text;
};

using Action = std::variant<SetBytes, Ramp, LinkSwitch, Note>;

struct Step {
  std::chrono::microseconds delay{0};  // after the previous step (after the start for the first)
  int line = 0;                        // line in the file, for messages
  std::vector<Action> actions;
};

struct Scenario {
  std::vector<Step> steps;
  bool repeat = false;  // start again from the first step after the last
};

struct ParseResult {
  Scenario scenario;
  std::vector<std::string> errors;  // "file:line: message", in line order
  bool ok() const { return errors.empty(); }
};

ParseResult parse_scenario(std::string_view text, std::string_view file_name);

// The longest scenario file the simulator reads: 1 MiB, a hundred times the tour.
inline constexpr std::size_t kScenarioFileLimit = std::size_t{1} << 20;

// The longest delay, period, silence or replay gap: one day.
inline constexpr std::chrono::hours kLongestDuration{24};
inline constexpr std::string_view kLongestDurationText = "86400s (a day)";

// A delay or period as written in a scenario: "0", or whole or decimal milliseconds or seconds
// ("250ms", "1.5ms", "1.5s", "9000s") with at most three decimals, up to kLongestDuration.
// Nothing for other texts, a sign included.
std::optional<std::chrono::microseconds> parse_duration(std::string_view text);

}  // namespace q47::sim
