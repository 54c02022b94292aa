// The machine's state as MTConnect data items: the items every Q47 device has, where each stands
// in the device model, and the value of each for a machine state. Both ways of publishing the
// data, the embedded agent and the SHDR adapter, take their values from here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/machine_state.h"

namespace q47 {

enum class MtcItem : std::uint8_t {
  kAvailability,
  kFunctionalMode,
  kSystem,
  kCommunications,
  kScreen,
  kScreenName,
  kDressing,
  kControllerMode,
  kExecution,
  kProgram,
  kFeedOverride,
  kXPosition,
  kZPosition,
};
inline constexpr std::size_t kMtcItemCount = 13;

enum class MtcCategory : std::uint8_t { kSample, kEvent, kCondition };

// The components of a Q47 device that carry data items.
enum class MtcComponent : std::uint8_t { kDevice, kController, kPath, kAxisX, kAxisZ };
inline constexpr std::size_t kMtcComponentCount = 5;

struct MtcItemInfo {
  MtcItem item;
  std::string_view name;  // the item's name in the device and its SHDR key
  MtcCategory category;
  std::string_view type;  // the DataItem's type ("q:" for the extension types)
  std::string_view sub_type;
  std::string_view units;
  MtcComponent component;
  std::string_view element;  // the observation's element in a Streams document
  bool extended;             // an extension type, written as a StringEvent marked extended
};

// Every item, in the order of `MtcItem`.
std::span<const MtcItemInfo> mtc_items();
const MtcItemInfo& mtc_item(MtcItem item);

enum class MtcLevel : std::uint8_t { kUnavailable, kNormal, kWarning, kFault };

// One item's value: the text of a sample or event ("UNAVAILABLE" when not known), or a condition's
// level with its native code and text.
struct MtcValue {
  std::string value;
  MtcLevel level = MtcLevel::kUnavailable;
  std::string native_code;
  std::string text;

  bool operator==(const MtcValue&) const = default;
};

using MtcValues = std::array<MtcValue, kMtcItemCount>;

inline constexpr std::string_view kUnavailable = "UNAVAILABLE";

// The value of every item for a machine state. While the link is lost or the device is gone,
// every item is UNAVAILABLE except the communications condition, which tells why.
MtcValues mtc_values(const MachineState& state);

// Micrometres as millimetres with three decimals: -12345 is "-12.345".
std::string millimetres(std::int32_t micrometres);

// The element name of a condition level: "Normal", "Warning", "Fault", "Unavailable".
std::string_view mtc_level_element(MtcLevel level);
// The level as SHDR writes it: "NORMAL", "WARNING", "FAULT", "UNAVAILABLE".
std::string_view mtc_level_word(MtcLevel level);

}  // namespace q47
