// Setup and parameter screens: manual mode (A1), dressing (E1), the parameters of the numbered
// A programs (B2) and of the one-letter programs P and A (B6, B7), the group program's slots
// (B10), the dressing parameters (B11), and the running cycles of those programs (D2, D6, D7,
// D10). They share the frame of the cycle screens: title tile, pictogram, axis column, soft
// keys, parameter list, hand wheel, bar graph and message box. A B screen marks the parameter
// the controller has selected (`PARAMETR`), a D screen the row of the running phase
// (`AUT_STAV`); D2, D6 and D7 show the running dwell counter in place of the programmed one.
#include <array>

#include "screens/disp.h"
#include "screens/frame.h"
#include "screens/prmtables.h"
#include "screens/screen.h"
#include "screens/screens.h"
#include "screens/widget_calls.h"
#include "widgets/grutil.h"

namespace q47 {

namespace {

// Screen codes, the message box's choice of help table.
constexpr u8 kCodeA1 = 0x00;
constexpr u8 kCodeB2 = 0x11;
constexpr u8 kCodeB6 = 0x15;
constexpr u8 kCodeB7 = 0x16;
constexpr u8 kCodeB10 = 0x19;
constexpr u8 kCodeB11 = 0x1A;
constexpr u8 kCodeD2 = 0x31;
constexpr u8 kCodeD6 = 0x35;
constexpr u8 kCodeD7 = 0x36;
constexpr u8 kCodeD10 = 0x39;
constexpr u8 kCodeE1 = 0x40;

constexpr const char* kDressingTitle = "\x44\x7F\x41";  // D, the serif I of the large font, A
constexpr const char* kHandTitle = "\x81\x01";          // a hand and a 2-pixel spacer

bool nothing_runs() { return DATA3.AUT_STAV == 0; }

// ---- Parameter screens ----------------------------------------------------------------------

// Which soft keys a parameter screen offers for the selected row.
enum class Keys : u8 {
  kB2,        // "SET" always, "RES" for RIN, MIN, FIN and the dwells
  kWhenIdle,  // "RES" and "SET" while nothing runs
  kAlways,    // "RES" and "SET"
};

struct ParameterScreen {
  const char* title;  // null: the family letter and the program digit
  char family;
  const char* icon;
  u8 axis_mode;
  Keys keys;
  bool x_z_key;  // F4 "X/Z" along with the other keys
  std::span<const prm> table;
  std::span<const char* const> labels;
  u8 rows;          // list rows, all visible
  bool wheel_mark;  // the hand wheel shows the parameter's multiplier
  u8 bar_mode;
  u8 code;
};

// Rows of PrmListB2 without "RES": FV, X0, X1, X2 (0 to 3), FINC and UVR.
constexpr u8 kRowFINC = 7, kRowUVR = 11;
bool b2_resettable(u8 n) { return n > 3 && n != kRowFINC && n != kRowUVR; }

void parameter_screen(const ParameterScreen& screen) {
  ScrBkgr();
  if (screen.title != nullptr) {
    ui::Label(screen.title);
  } else {
    program_title(screen.family);
  }
  pictogram(screen.icon);
  DispXAZ(screen.axis_mode);
  const prm e = prm_at(screen.table, DATA3.PARAMETR);
  const bool offered = screen.keys != Keys::kWhenIdle || nothing_runs();
  if (e.n != kNoRow && offered) {
    const char* name = key_name(screen.labels, e.n);
    set_key(3, "SET", name);
    if (screen.keys != Keys::kB2 || b2_resettable(e.n)) set_key(2, "RES", name);
    if (screen.x_z_key) set_key(4, "X/Z");
  }
  ui::Buttons(Btns);
  prm2s(screen.table, static_cast<u8>(screen.table.size()));
  ui::List(165, 15, 91, screen.rows, screen.labels, PrmP, screen.rows, e.n, nullptr,
           changing_highlight());
  hand_wheel_at(hw::kParameterList, screen.wheel_mark ? multiplier_mark(e.m) : 0);
  DispZBarGraph(screen.bar_mode);
  ui::Msg(screen.code, e.n);
}

constexpr const char* kASetIcon = "\x31\x32\x15\x22\x23";
constexpr const char* kPSetIcon = "\x30\x15\x22\x23";
constexpr const char* kARunIcon = "\x31\x32\x15\x24\x25";
constexpr const char* kPRunIcon = "\x30\x15\x24\x25";

const ParameterScreen kB2{nullptr,   'A',   kASetIcon, xaz::kOverride | xaz::kOffset,
                          Keys::kB2, false, PrmTblB2,  PrmListB2,
                          12,        true,  0,         kCodeB2};
const ParameterScreen kB6{
    "P", 'P',  kPSetIcon, xaz::kOverride, Keys::kWhenIdle, true, PrmTblB6, PrmListB6,
    2,   true, 0,         kCodeB6};
const ParameterScreen kB7{
    "A", 'A',  kASetIcon, xaz::kOverride, Keys::kWhenIdle, false, PrmTblB7, PrmListB7,
    3,   true, 0,         kCodeB7};
// B11 shows the first 3 of its 9 labels.
const ParameterScreen kB11{kDressingTitle,
                           'D',
                           "\x36\x15\x22\x23",
                           0,
                           Keys::kAlways,
                           false,
                           PrmTblB11,
                           PrmListB11,
                           3,
                           false,
                           zgraph::kDressingPair,
                           kCodeB11};

// ---- Running cycles -------------------------------------------------------------------------

// Rows of PrmListB2.
constexpr u8 kRowRIN = 4, kRowMIN = 5, kRowFIN = 6, kRowDW1 = 8, kRowDW2 = 9, kRowDW3 = 10;

const std::array<CyclePhase, 14> kPhasesD2 = {{
    {3, kRowRIN, nullptr, zgraph::kShowZeroDwell},
    {4, kRowRIN, nullptr, zgraph::kShowZeroDwell},
    {5, kRowRIN, nullptr, zgraph::kShowZeroDwell},
    {7, kRowRIN, nullptr, zgraph::kShowZeroDwell},
    {6, kRowDW1, &DATA1.T1, zgraph::kShowZeroDwell},
    {9, kRowFIN, nullptr, zgraph::kShowZeroDwell},
    {10, kRowFIN, nullptr, zgraph::kShowZeroDwell},
    {11, kRowFIN, nullptr, zgraph::kShowZeroDwell},
    {13, kRowDW3, &DATA1.T3, zgraph::kShowZeroDwell},
    {15, kNoRow, nullptr, zgraph::kBlinkPosition},
    {20, kRowMIN, nullptr, zgraph::kShowZeroDwell},
    {21, kRowMIN, nullptr, zgraph::kShowZeroDwell},
    {23, kRowMIN, nullptr, zgraph::kShowZeroDwell},
    {22, kRowDW2, &DATA1.T2, zgraph::kShowZeroDwell},
}};

// The dwell phase of the one-letter programs: `AUT_STAV` 4 shows the running count in `T1`.
const std::array<CyclePhase, 1> kPhasesD6 = {{{4, 1, &DATA1.T1, zgraph::kShowZeroDwell}}};
const std::array<CyclePhase, 1> kPhasesD7 = {{{4, 2, &DATA1.T1, zgraph::kShowZeroDwell}}};
constexpr PhaseView kNoPhase{kNoRow, zgraph::kShowZeroDwell};

// F1 and F2 of D6 and D7, offered while nothing runs: to the work position, and reset of the
// chosen axis.
void letter_run_keys() {
  if (nothing_runs()) {
    set_key(1, "WSP");
    set_key(2, "RES", (DATA3.TLAC & tlac::kZAxis) != 0 ? "Z" : "X");
  }
  set_key(4, "X/Z");
  DispTlacT();
  ui::Buttons(Btns);
}

void letter_run_frame(const char* title, const char* icon) {
  ScrBkgr();
  ui::Label(title);
  pictogram(icon);
  DispXAZ(xaz::kOverride);
  letter_run_keys();
}

// The row of the running D7 phase: the dwell, then, while running, the active reversal side.
u8 d7_row() {
  u8 row = cycle_phase(kPhasesD7, kNoPhase).row;
  if (!nothing_runs()) {
    if ((DATA3.UVRATE & 0x80) != 0) {
      row = 0;
    } else if ((DATA3.UVRATE & 0x10) != 0) {
      row = 1;
    }
  }
  return row;
}

}  // namespace

void ScrB2() { parameter_screen(kB2); }
void ScrB6() { parameter_screen(kB6); }
void ScrB7() { parameter_screen(kB7); }
void ScrB11() { parameter_screen(kB11); }

void ScrB10() {
  ScrBkgr();
  ui::Label("G");
  pictogram("\x37\x38\x15\x22\x23");
  set_key(2, "RES", "ALL");
  const prm e = prm_at(PrmTblB10A, DATA3.PARAMETR);
  const char* name = key_name(PrmListB10A, e.n);
  set_key(3, "SET", name != nullptr ? name : "PGM");
  ui::Buttons(Btns);
  prm2s(PrmTblB10A, 16);
  ui::List(25, 63, 116, 9, PrmListB10A, PrmP, 12, e.n, &B10APos, changing_highlight());
  // While a slot is changed the choice list marks the program assigned to it.
  const bool slot_changing = (DATA3.TLAC & tlac::kChanging) != 0 && e.n < DATA4.THRDL.size();
  const u8 choice = slot_changing ? prm_at(PrmTblB10B, DATA4.THRDL[e.n]).n : kNoRow;
  ui::List(175, 63, 81, 9, PrmListB10B, {}, 13, choice, &B10BPos, Highlight::kLightBlue);
  if (slot_changing) {
    hand_wheel_at(hw::kGroupChoices, 0);
  } else {
    hand_wheel_at(hw::kGroupSlots, e.n == 10 ? multiplier_mark(3) : 0);
  }
  ui::Msg(kCodeB10, e.n);
}

void ScrD2() {
  ScrBkgr();
  program_title('A');
  pictogram(kARunIcon);
  DispXAZ(xaz::kOverride | xaz::kOffset);
  run_key_f1("OFFS");
  set_key(4, "X/Z");
  DispTlacT();
  ui::Buttons(Btns);
  const PhaseView phase = cycle_phase(kPhasesD2, kNoPhase);
  prm2s(PrmTblB2, 16);
  ui::List(165, 15, 91, 12, PrmListB2, PrmP, 12, phase.row, nullptr, Highlight::kYellow);
  if ((DATA3.TLAC & (tlac::kAdjust | tlac::kOffsetWheel)) != 0 && nothing_runs()) {
    hand_wheel_at(hw::kOverrideWindows, 0);
  }
  DispZBarGraph(phase.bar_mode);
  ui::Msg(kCodeD2, 0);
}

void ScrD6() {
  letter_run_frame("P", kPRunIcon);
  const u8 row = cycle_phase(kPhasesD6, kNoPhase).row;
  prm2s(PrmTblB6, 16);
  ui::List(165, 15, 91, 2, PrmListB6, PrmP, 2, row, nullptr, Highlight::kYellow);
  if (!z_hand_wheel() && nothing_runs()) hand_wheel_at(hw::kXWindow, multiplier_mark(1));
  DispZBarGraph(zgraph::kShowZeroDwell);
  ui::Msg(kCodeD6, 0);
}

void ScrD7() {
  letter_run_frame("A", kARunIcon);
  const u8 row = d7_row();
  prm2s(PrmTblB7, 16);
  ui::List(165, 15, 91, 3, PrmListB7, PrmP, 3, row, nullptr, Highlight::kYellow);
  if (!z_hand_wheel()) {
    hand_wheel_at(hw::kXWindow, multiplier_mark(1));
    if ((DATA3.UVRATE & 0x90) != 0 && !nothing_runs()) {
      hand_wheel_at(hw::kParameterList, multiplier_mark(1));
    }
  }
  DispZBarGraph(zgraph::kShowZeroDwell);
  ui::Msg(kCodeD7, 0);
}

void ScrD10() {
  ScrBkgr();
  ui::Label("G");
  pictogram("\x37\x38\x15\x24\x25");
  DispXAZ(xaz::kOverride);
  ui::Buttons(Btns);
  z_hand_wheel();
  ui::Msg(kCodeD10, 0);
}

void ScrA1() {
  ScrBkgr();
  ui::Label(kHandTitle);
  DispXAZ(xaz::kOverride);
  const bool z_axis = (DATA3.TLAC & tlac::kZAxis) != 0;
  if (z_axis) {
    set_key(2, "RES", "Z");
  } else {
    set_key(1, kGoTo, "0");
    set_key(2, "RES", "X");
    set_key(3, "SET", (DATA3.TLAC & tlac::kVReference) != 0 ? "V" : "A");
  }
  set_key(4, "X/Z");
  DispTlacT();
  ui::Buttons(Btns);
  if (!z_hand_wheel()) {
    if ((DATA3.TLAC & tlac::kChanging) != 0) {
      hand_wheel_at(hw::kAVWindow, multiplier_mark(3));
    } else {
      hand_wheel_at(hw::kXWindow, multiplier_mark(1));
    }
  }
  DispZBarGraph(zgraph::kShowZeroDwell);
  ui::Msg(kCodeA1, 0);
}

void ScrE1() {
  ScrBkgr();
  ui::Label(kDressingTitle);
  pictogram("\x36");
  DispXAZ(0);
  set_key(1, kGoTo, "DIA");
  set_key(2, "RES", "DIA");
  ui::Buttons(Btns);
  DispZBarGraph(zgraph::kDressingPair);
  ui::Msg(kCodeE1, 0);
}

}  // namespace q47
