/*
 * Turns a machine state into one value per item, using a constant table of items and a mapping
 * from the kind of screen to mode, execution and use. mtc_values settles the communications
 * condition first, then either marks the other items unavailable or fills them from the screen,
 * the condition and the positions. Arrays are indexed by the number of the MtcItem, so the enum,
 * the table and kMtcItemCount must change together. Each call builds a fresh array and keeps no
 * state.
 */
#include "core/mtconnect_mapping.h"

#include <cstdio>
#include <cstdlib>

namespace q47 {

namespace {

using C = MtcCategory;
using P = MtcComponent;

// Row n must describe the item numbered n, because mtc_item indexes without looking at the `item`
// field. A missing row would still compile and leave an empty entry at the end. Condition rows
// have no element, since the level supplies it.
constexpr std::array<MtcItemInfo, kMtcItemCount> kItems = {{
    {MtcItem::kAvailability, "avail", C::kEvent, "AVAILABILITY", "", "", P::kDevice, "Availability",
     false},
    {MtcItem::kFunctionalMode, "functional_mode", C::kEvent, "FUNCTIONAL_MODE", "", "", P::kDevice,
     "FunctionalMode", false},
    {MtcItem::kSystem, "system", C::kCondition, "SYSTEM", "", "", P::kController, "", false},
    {MtcItem::kCommunications, "comms", C::kCondition, "COMMUNICATIONS", "", "", P::kController, "",
     false},
    {MtcItem::kScreen, "screen", C::kEvent, "q:SCREEN", "", "", P::kController, "StringEvent",
     true},
    {MtcItem::kScreenName, "screen_name", C::kEvent, "q:SCREEN_NAME", "", "", P::kController,
     "StringEvent", true},
    {MtcItem::kDressing, "dressing", C::kEvent, "q:DRESSING_STATE", "", "", P::kController,
     "StringEvent", true},
    {MtcItem::kControllerMode, "mode", C::kEvent, "CONTROLLER_MODE", "", "", P::kPath,
     "ControllerMode", false},
    {MtcItem::kExecution, "execution", C::kEvent, "EXECUTION", "", "", P::kPath, "Execution",
     false},
    {MtcItem::kProgram, "program", C::kEvent, "PROGRAM", "", "", P::kPath, "Program", false},
    {MtcItem::kFeedOverride, "feed_ovr", C::kEvent, "PATH_FEEDRATE_OVERRIDE", "PROGRAMMED",
     "PERCENT", P::kPath, "PathFeedrateOverride", false},
    {MtcItem::kXPosition, "x_pos", C::kSample, "POSITION", "ACTUAL", "MILLIMETER", P::kAxisX,
     "Position", false},
    {MtcItem::kZPosition, "z_pos", C::kSample, "POSITION", "ACTUAL", "MILLIMETER", P::kAxisZ,
     "Position", false},
}};

// What a kind of screen says about the controller's mode, the execution and the machine's use.
struct KindValues {
  std::string_view controller_mode;
  std::string_view execution;
  std::string_view functional_mode;
};

// A part the screen doesn't tell is unavailable rather than guessed. The execution given here is
// not final: mtc_values replaces it while the controller waits for the operator.
constexpr KindValues kind_values(ScreenKind kind) {
  switch (kind) {
    case ScreenKind::kManual:
    case ScreenKind::kTeaching:
    case ScreenKind::kDressing:
    case ScreenKind::kSetup: return {"MANUAL", "READY", "SETUP"};
    case ScreenKind::kParameters:
    case ScreenKind::kProgramList: return {"EDIT", "READY", "SETUP"};
    case ScreenKind::kCycle: return {"AUTOMATIC", "ACTIVE", "PRODUCTION"};
    case ScreenKind::kWaiting: return {kUnavailable, "WAIT", kUnavailable};
    case ScreenKind::kValue: return {kUnavailable, "READY", kUnavailable};
    case ScreenKind::kDiagnostic: return {kUnavailable, "READY", "MAINTENANCE"};
    case ScreenKind::kStart:
    case ScreenKind::kUnknown: break;
  }
  return {kUnavailable, kUnavailable, kUnavailable};
}

// The controller's warnings that hold the machine until the operator acts: "Stiskni START a GO"
// (also with the power off), "Stiskni GO", and the question "Vymenen kotouc?".
bool waits_for_operator(const MachineCondition& condition) {
  // The codes count only for warnings; an error numbered 101 is not a wait.
  if (condition.level != MsgLevel::kWarning) return false;
  return (condition.code >= 100 && condition.code <= 103) || condition.code == 115;
}

// Also used for samples. The unused fields stay at their defaults, so two values with the same
// text compare equal and record adds no observation.
MtcValue event(std::string_view value) { return {std::string(value), {}, {}, {}}; }

MtcValue condition(MtcLevel level, std::string native_code = {}, std::string text = {}) {
  return {{}, level, std::move(native_code), std::move(text)};
}

// A level other than none or error counts as a warning. The native code is the decimal code, or
// the fixed word when warning_bit is set.
MtcValue system_condition(const MachineCondition& c) {
  if (c.level == MsgLevel::kNone) return condition(MtcLevel::kNormal);
  const MtcLevel level = c.level == MsgLevel::kError ? MtcLevel::kFault : MtcLevel::kWarning;
  return condition(level, c.warning_bit ? "BITY" : std::to_string(c.code), c.text);
}

// A link state without a case here ends as Unavailable.
MtcValue communications_condition(const MachineState& state) {
  switch (state.link) {
    case LinkState::kConnected: return condition(MtcLevel::kNormal);
    case LinkState::kNoData:
      return condition(MtcLevel::kFault, "NO_DATA", "no data from the controller");
    case LinkState::kDeviceError: return condition(MtcLevel::kFault, "DEVICE", state.link_problem);
  }
  return condition(MtcLevel::kUnavailable);
}

// The number stands in when there is no label.
std::string program_value(const MachineState& state) {
  return state.program_label.empty() ? std::to_string(state.program) : state.program_label;
}

}  // namespace

std::span<const MtcItemInfo> mtc_items() { return kItems; }

// There is no range check, so `item` must be one of the enumerators.
const MtcItemInfo& mtc_item(MtcItem item) { return kItems[static_cast<std::size_t>(item)]; }

MtcValues mtc_values(const MachineState& state) {
  MtcValues values;
  const auto set = [&values](MtcItem item, MtcValue value) {
    values[static_cast<std::size_t>(item)] = std::move(value);
  };
  set(MtcItem::kCommunications, communications_condition(state));
  // The null test guards the dereference below, so a connected machine without a screen also
  // reports its items as unavailable. The loop skips communications to keep the value set just
  // before.
  if (!state.connected() || state.screen == nullptr) {
    for (const MtcItemInfo& info : kItems) {
      if (info.item == MtcItem::kCommunications) continue;
      set(info.item,
          info.category == C::kCondition ? condition(MtcLevel::kUnavailable) : event(kUnavailable));
    }
    return values;
  }
  const ScreenInfo& screen = *state.screen;
  // A cycle screen gives AUTOMATIC, ACTIVE and PRODUCTION; with warning 100 present the execution
  // becomes WAIT and the other two stay.
  const KindValues kind = kind_values(screen.kind);
  set(MtcItem::kAvailability, event("AVAILABLE"));
  set(MtcItem::kFunctionalMode, event(kind.functional_mode));
  set(MtcItem::kSystem, system_condition(state.condition));
  set(MtcItem::kScreen, event(screen.name));
  set(MtcItem::kScreenName, event(screen.name_en));
  set(MtcItem::kDressing, event(screen.kind == ScreenKind::kDressing ? "ACTIVE" : "NOT_ACTIVE"));
  set(MtcItem::kControllerMode, event(kind.controller_mode));
  set(MtcItem::kExecution, event(waits_for_operator(state.condition) ? "WAIT" : kind.execution));
  set(MtcItem::kProgram, event(program_value(state)));
  set(MtcItem::kFeedOverride, event(std::to_string(state.override_percent)));
  set(MtcItem::kXPosition, event(millimetres(state.x_um)));
  set(MtcItem::kZPosition, event(millimetres(state.z_um)));
  return values;
}

std::string millimetres(std::int32_t micrometres) {
  // Widened first, because the absolute value of the lowest 32-bit number doesn't fit in 32 bits.
  const long long value = micrometres;
  const long long whole = std::llabs(value) / 1000;
  const long long fraction = std::llabs(value) % 1000;
  char text[24];
  // The sign is written separately since the whole part can lose it: -500 has whole part 0 and
  // must give "-0.500".
  std::snprintf(text, sizeof text, "%s%lld.%03lld", value < 0 ? "-" : "", whole, fraction);
  return text;
}

std::string_view mtc_level_element(MtcLevel level) {
  switch (level) {
    case MtcLevel::kNormal: return "Normal";
    case MtcLevel::kWarning: return "Warning";
    case MtcLevel::kFault: return "Fault";
    case MtcLevel::kUnavailable: break;
  }
  return "Unavailable";
}

// Keep in step with mtc_level_element: the same levels, but in capitals for SHDR.
std::string_view mtc_level_word(MtcLevel level) {
  switch (level) {
    case MtcLevel::kNormal: return "NORMAL";
    case MtcLevel::kWarning: return "WARNING";
    case MtcLevel::kFault: return "FAULT";
    case MtcLevel::kUnavailable: break;
  }
  return "UNAVAILABLE";
}

}  // namespace q47
