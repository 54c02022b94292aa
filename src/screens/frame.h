// Pieces of the frame that the parameter and cycle screens share: the title tile with the
// program digit, the pictogram beside it, the soft-key name of a parameter row, the fixed
// positions of the hand-wheel pictogram and the hand wheel of the Z axis.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "link/records.h"
#include "widgets/list.h"

namespace q47 {

struct HandWheelPosition {
  std::uint16_t x;
  std::uint16_t y;
};

// Where the hand-wheel pictogram stands, beside the element it belongs to.
namespace hw {
inline constexpr u8 kXWindow = 0;
inline constexpr u8 kZWindow = 1;
inline constexpr u8 kAVWindow = 2;
inline constexpr u8 kOverrideWindows = 3;
inline constexpr u8 kParameterList = 4;
inline constexpr u8 kProgramList = 5;
inline constexpr u8 kProgramInfo = 6;
inline constexpr u8 kGroupSlots = 7;
inline constexpr u8 kGroupChoices = 8;
}  // namespace hw
extern const std::array<HandWheelPosition, 9> HWPos;

// Bits of `TLAC` that the frame reads.
namespace tlac {
inline constexpr u8 kChanging = 0x01;     // a value is being changed: list highlight
inline constexpr u8 kOffsetWheel = 0x04;  // with 0x80: the hand wheel beside the override windows
inline constexpr u8 kZAxis = 0x08;        // the Z axis is chosen: hand wheel beside the Z window
inline constexpr u8 kMultiplier = 0x10;   // the hand wheel shows its multiplier legend
inline constexpr u8 kZFine = 0x20;        // the Z hand wheel shows the 20x legend
inline constexpr u8 kVReference = 0x40;
inline constexpr u8 kAdjust = 0x80;
}  // namespace tlac

// The soft-key line "GO", a 3-pixel spacer and "TO".
inline constexpr const char* kGoTo =
    "GO\x03"
    "TO";

// The list highlight: yellow while the controller changes a value (`TLAC` bit 0x01).
Highlight changing_highlight();

// One phase of a running cycle: while `AUT_STAV` equals `aut_stav` the list marks `row` and
// the bar graph runs in `bar_mode`; a dwell phase also shows the running counter `TCH_STAV` in
// place of the programmed count at `counter` (until the next record "U" restores it).
struct CyclePhase {
  u8 aut_stav;
  u8 row;
  u8* counter;
  u8 bar_mode;
};
struct PhaseView {
  u8 row;
  u8 bar_mode;
};
// The view of the current phase (`other` when no phase matches), after its counter write.
PhaseView cycle_phase(std::span<const CyclePhase> phases, PhaseView other);

// Soft key F`number` (1 to 4): its first and second line, null for an absent line.
void set_key(int number, const char* first, const char* second = nullptr);
// F1 of the running screens: "SET" over `adjust` while nothing runs and `TLAC` bit 0x80 offers
// the adjustment, else "GO TO" over "WSP" (to the work position).
void run_key_f1(const char* adjust);
// The hand-wheel mode `mode` while `TLAC` bit 0x10 asks for the multiplier legend, else 0.
u8 multiplier_mark(u8 mode);

// Draws the hand-wheel pictogram at HWPos[index].
void hand_wheel_at(u8 index, u8 mode);
// The Z hand wheel while `TLAC` bit 0x08 is set (20x legend with bit 0x20); false otherwise.
bool z_hand_wheel();
// Title tile: the family character and '0' + `PROGRAM`.
void program_title(char family);
// Font-3 pictogram right of the title tile.
void pictogram(const char* glyphs);
// The name of row n for a soft key: its label up to the first '=', copied into `s`; null when
// the row has no label.
const char* key_name(std::span<const char* const> labels, u8 n);

}  // namespace q47
