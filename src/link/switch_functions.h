// What each position of the five-position function switch selects on the machine: manual mode,
// program selection, the parameters of the chosen program, its cycle, dressing. The controller
// decides the screens; this table is what the pictograms on the switch face show and what the
// controller simulator does in each position, so that a mark's picture matches the screen the
// position brings.
#pragma once

#include <array>
#include <cstdint>

namespace q47 {

enum class SwitchFunction : std::uint8_t {
  kManual,
  kProgramSelection,
  kParameters,
  kCycle,
  kDressing
};

// By position, 0 (left) over 2 (top) to 4 (right).
inline constexpr std::array<SwitchFunction, 5> kSwitchFunctions{
    SwitchFunction::kManual, SwitchFunction::kProgramSelection, SwitchFunction::kParameters,
    SwitchFunction::kCycle, SwitchFunction::kDressing};

inline constexpr std::uint8_t kSwitchPositions = kSwitchFunctions.size();

constexpr const char* switch_function_name(SwitchFunction function) {
  switch (function) {
    case SwitchFunction::kManual: return "manual";
    case SwitchFunction::kProgramSelection: return "program selection";
    case SwitchFunction::kParameters: return "parameters";
    case SwitchFunction::kCycle: return "cycle";
    case SwitchFunction::kDressing: return "dressing";
  }
  return "";
}

}  // namespace q47
