/*
 * Supplies the building blocks from which screens compose their title, soft keys and hand wheel.
 * The helpers choose what to show from bits of `TLAC` and from `AUT_STAV`, then either draw at
 * once or only fill `Btns` and `s`, which the screen hands to a drawing call afterwards.
 */
#include "screens/frame.h"

#include "link/format.h"
#include "screens/prmtables.h"
#include "screens/widget_calls.h"
#include "widgets/grutil.h"
#include "widgets/scratch.h"

namespace q47 {

constexpr std::array<HandWheelPosition, 9> HWPos = {{
    {141, 63},
    {141, 153},
    {141, 123},
    {141, 93},
    {148, 16},
    {8, 64},
    {8, 172},
    {8, 64},
    {158, 64},
}};

Highlight changing_highlight() {
  return (DATA3.TLAC & tlac::kChanging) != 0 ? Highlight::kYellow : Highlight::kLightBlue;
}

PhaseView cycle_phase(std::span<const CyclePhase> phases, PhaseView other) {
  for (const CyclePhase& phase : phases) {
    if (phase.aut_stav != DATA3.AUT_STAV) continue;
    // The programmed count itself is overwritten, so value texts show the counter only if they are
    // formatted after this call.
    if (phase.counter != nullptr) *phase.counter = DATA3.TCH_STAV;
    return {phase.row, phase.bar_mode};
  }
  return other;
}

void set_key(int number, const char* first, const char* second) {
  // Key 3 fills entries 4 and 5; a null `second` replaces whatever the second line held.
  Btns[static_cast<std::size_t>(2 * (number - 1))] = first;
  Btns[static_cast<std::size_t>(2 * (number - 1) + 1)] = second;
}

void run_key_f1(const char* adjust) {
  if ((DATA3.TLAC & tlac::kAdjust) != 0 && DATA3.AUT_STAV == 0) {
    set_key(1, "SET", adjust);
  } else {
    set_key(1, kGoTo, "WSP");
  }
}

u8 multiplier_mark(u8 mode) { return (DATA3.TLAC & tlac::kMultiplier) != 0 ? mode : 0; }

void hand_wheel_at(u8 index, u8 mode) {
  // An index past the table falls back to entry 0.
  const HandWheelPosition& at = HWPos[index < HWPos.size() ? index : 0];
  ui::HandWheel(at.x, static_cast<std::uint8_t>(at.y), mode);
}

bool z_hand_wheel() {
  if ((DATA3.TLAC & tlac::kZAxis) == 0) return false;
  hand_wheel_at(hw::kZWindow, (DATA3.TLAC & tlac::kZFine) != 0 ? 2 : 0);
  return true;
}

void program_title(char family) {
  const char title[3] = {family, static_cast<char>('0' + DATA3.PROGRAM), '\0'};
  ui::Label(title);
}

void pictogram(const char* glyphs) { ui::Text(65, 20, glyphs, 3, 0); }

const char* key_name(std::span<const char* const> labels, u8 n) {
  const char* label = row_label(labels, n);
  if (label == nullptr) return nullptr;
  // The next text composed in `s` overwrites the name.
  strccpy(s, label, '=');
  return s;
}

}  // namespace q47
