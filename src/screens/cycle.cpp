// Screens of the grinding cycles with programs of their own: P (B1 to set the parameters, D1
// while the cycle runs), W (B5, D5) and the touch cycle TCH, title "#" (B3 and B4 to set, D3
// and D4 while it runs). A B screen marks the parameter the controller has selected and labels
// the soft keys after it; a D screen marks the row of the running phase. Everything shown comes
// from DATA1 and DATA3; D1 writes the running dwell counter into DATA1 (see CyclePhase).
#include <array>

#include "screens/disp.h"
#include "screens/frame.h"
#include "screens/prmtables.h"
#include "screens/screen.h"
#include "screens/screens.h"
#include "screens/widget_calls.h"
#include "widgets/grutil.h"
#include "widgets/msg.h"

namespace q47 {

namespace {

// Screen codes, the message box's choice of help table.
constexpr u8 kCodeB1 = 0x10;
constexpr u8 kCodeD1 = 0x30;
constexpr u8 kCodeB5 = 0x23;  // the code under which B5's help table stands
constexpr u8 kCodeNoHelp = 0x00;

constexpr u8 kRezimD5 = 34;
constexpr u8 kWarningTeaching = 122;  // "Probíhá ucení"

constexpr const char* kSetIcon = "\x30\x15\x22\x23";
constexpr const char* kRunIcon = "\x30\x15\x24\x25";
constexpr const char* kWSetIcon = "\x31\x32\x15\x22\x23";
constexpr const char* kWRunIcon = "\x31\x32\x15\x24\x25";

// Rows of PrmListB1.
constexpr u8 kRowFV = 0, kRowF1 = 4, kRowF2 = 5, kRowF3 = 6, kRowT1 = 7, kRowT2 = 8, kRowT3 = 9;
constexpr u8 kRowOz1 = 10, kRowOo3 = 15, kRowZOFF = 16;

// The F2 line of a P parameter: reset for feeds, dwells and ZOFF, 100 % for the overrides.
const char* b1_f2(u8 n) {
  if ((n >= kRowF1 && n <= kRowT3) || n == kRowZOFF) return "RES";
  if (n >= kRowOz1 && n <= kRowOo3) return "100%";
  return nullptr;
}

const std::array<CyclePhase, 11> kPhasesD1 = {{
    {2, kRowF1, nullptr, zgraph::kShowZeroDwell},
    {3, kRowT1, &DATA1.T1, zgraph::kShowZeroDwell},
    {4, kRowF2, nullptr, zgraph::kShowZeroDwell},
    {6, kRowT2, &DATA1.T2, zgraph::kShowZeroDwell},
    {7, kRowF3, nullptr, zgraph::kShowZeroDwell},
    {8, kRowT3, &DATA1.T3, zgraph::kShowZeroDwell},
    {10, kRowZOFF, nullptr, zgraph::kShowZeroDwell},
    {20, kRowZOFF, nullptr, zgraph::kShowZeroDwell},
    {12, kRowFV, nullptr, zgraph::kShowZeroDwell},
    {13, kNoRow, nullptr, zgraph::kBlinkPosition},
    {14, kNoRow, nullptr, zgraph::kBlinkPosition},
}};

// The touch-cycle list: the one row "FV=", never marked (row 2 lies beyond it).
void touch_list() {
  prm2s(PrmTblB3, 2);
  ui::List(165, 15, 91, 1, PrmListB3, PrmP, 1, 2, nullptr, Highlight::kYellow);
}

enum class TouchSetting : u8 { kB3, kB4 };

// B3 and B4: setting of the touch cycle, step by step as `TCH_STAV` reports it.
void touch_setting(TouchSetting which, const char* icon) {
  ScrBkgr();
  program_title('#');
  pictogram(icon);
  DispXAZ(0);
  set_key(4, "X/Z");
  const u8 step = DATA3.TCH_STAV;
  switch (step) {
    case 0: set_key(2, "Start", "tch"); break;
    case 1: set_key(2, "Wait", "tch"); break;
    case 3:
      set_key(2, "RES", which == TouchSetting::kB3 && (DATA3.TLAC & tlac::kZAxis) != 0 ? "Z" : "X");
      break;
    case 4: set_key(2, "End", "tch"); break;
    default: break;
  }
  ui::Buttons(Btns);
  if (step == 0) touch_list();
  if (!z_hand_wheel() && which == TouchSetting::kB3 && step == 3) {
    hand_wheel_at(hw::kXWindow, multiplier_mark(1));
  }
  DispZBarGraph(0);
  if (step == 3 || step == 4) {
    ui::Msg(kMsgModeWarning, kWarningTeaching);
  } else {
    ui::Msg(kCodeNoHelp, 0);
  }
}

// D3 and D4: the touch cycle running.
void touch_run(const char* icon) {
  ScrBkgr();
  program_title('#');
  pictogram(icon);
  DispXAZ(0);
  run_key_f1("ADJ");
  set_key(4, "X/Z");
  DispTlacT();
  ui::Buttons(Btns);
  touch_list();
  z_hand_wheel();
  DispZBarGraph(0);
  ui::Msg(kCodeNoHelp, 0);
}

}  // namespace

void ScrB1() {
  ScrBkgr();
  program_title('P');
  pictogram(kSetIcon);
  DispXAZ(xaz::kOverride | xaz::kOffset);
  set_key(4, "X/Z");
  const prm e = prm_at(PrmTblB1, DATA3.PARAMETR);
  if (e.n != kNoRow) {
    const char* name = key_name(PrmListB1, e.n);
    set_key(3, "SET", name);
    if (const char* f2 = b1_f2(e.n); f2 != nullptr) set_key(2, f2, name);
  }
  ui::Buttons(Btns);
  prm2s(PrmTblB1, 23);
  ui::List(165, 15, 91, 13, PrmListB1, PrmP, 17, e.n, &B1Pos, changing_highlight());
  if (!z_hand_wheel()) hand_wheel_at(hw::kParameterList, multiplier_mark(e.m));
  DispZBarGraph(0);
  ui::Msg(kCodeB1, e.n);
}

void ScrD1() {
  ScrBkgr();
  program_title('P');
  pictogram(kRunIcon);
  DispXAZ(xaz::kOverride | xaz::kOffset);
  run_key_f1("OFFS");
  set_key(4, "X/Z");
  DispTlacT();
  ui::Buttons(Btns);
  const PhaseView phase = cycle_phase(kPhasesD1, {kNoRow, zgraph::kShowZeroDwell});
  prm2s(PrmTblB1, 23);
  ui::List(165, 15, 91, 13, PrmListB1, PrmP, 17, phase.row, &D1Pos, Highlight::kYellow);
  if (!z_hand_wheel() && (DATA3.TLAC & (tlac::kAdjust | tlac::kOffsetWheel)) != 0 &&
      DATA3.AUT_STAV == 0) {
    hand_wheel_at(hw::kOverrideWindows, 0);
  }
  DispZBarGraph(phase.bar_mode);
  ui::Msg(kCodeD1, 0);
}

void Wx() {
  clear_buttons();
  if (DATA3.REZIM == kRezimD5) {
    ScrD5();
  } else {
    ScrB5();
  }
}

void ScrB5() {
  ScrBkgr();
  program_title('W');
  pictogram(kWSetIcon);
  DispXAZ(xaz::kOverride);
  // Beyond the first parameters the controller's touch step picks the entry; an entry beyond
  // the table marks no row.
  const unsigned index = DATA3.PARAMETR < 3 ? DATA3.PARAMETR : DATA3.TCH_STAV + 2u;
  const u8 r = prm_at(PrmTblB5, index).n;
  const prm selected = prm_at(PrmTblB5, DATA3.PARAMETR);
  if (DATA3.AUT_STAV == 0 && selected.n != kNoRow) {
    const char* name = key_name(PrmListB5, r);
    set_key(2, "RES", name);
    set_key(3, "SET", name);
    set_key(4, "X/Z");
  }
  ui::Buttons(Btns);
  // Only "FV=" has a value from the controller; the other rows stay empty instead of showing
  // what another screen's table left in those shared slots.
  for (std::size_t row = 1; row < 20; ++row) PrmV[row][0] = '\0';
  prm2s(PrmTblB5, 2);
  ui::List(165, 15, 91, 12, PrmListB5, PrmP, 20, r, &B5Pos, changing_highlight());
  hand_wheel_at(hw::kParameterList, multiplier_mark(selected.m));
  DispZBarGraph(0);
  ui::Msg(kCodeB5, selected.n);
}

void ScrD5() {
  ScrBkgr();
  program_title('W');
  pictogram(kWRunIcon);
  DispXAZ(xaz::kOverride);
  set_key(4, "X/Z");
  ui::Buttons(Btns);
  DispZBarGraph(0);
}

void ScrB3() { touch_setting(TouchSetting::kB3, kSetIcon); }
void ScrB4() { touch_setting(TouchSetting::kB4, kWSetIcon); }
void ScrD3() { touch_run(kRunIcon); }
void ScrD4() { touch_run(kWRunIcon); }

}  // namespace q47
