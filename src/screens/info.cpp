// Information and transfer screens: the start picture (J7) and the picture screens with a "GO"
// or yes/no choice (J2, J5), the set-up and diamond-adjustment times in large characters (J3,
// J4), the variable with the bar graph (J1), the diagnostic mode (J6) and the screen of a mode
// without one (X). What the controller has to say in these modes reaches the operator through
// the message box, which shows the warning that `ERROD` selects; J6 and X have no box and show
// the controller's character display instead.
#include "link/format.h"
#include "link/panel_state.h"
#include "panel/emblem.h"
#include "panel/panel.h"
#include "screens/disp.h"
#include "screens/frame.h"
#include "screens/screens.h"
#include "screens/widget_calls.h"
#include "widgets/grutil.h"
#include "widgets/scratch.h"

namespace q47 {

namespace {

// Screen codes, the message box's choice of help table.
constexpr u8 kCodeJ1 = 0x80;
constexpr u8 kCodeJ2 = 0x81;
constexpr u8 kCodeJ3 = 0x82;
constexpr u8 kCodeJ4 = 0x83;
constexpr u8 kCodeJ5 = 0x84;
constexpr u8 kCodeJ7 = 0x86;

// Warnings of `ERROD` that change the keys of J2.
constexpr u8 kWarningWaiting = 104;       // "Čekání 1": no "GO" while it stands
constexpr u8 kWarningWheelChanged = 115;  // "Vymenen kotouc?": answered yes or no

constexpr std::int8_t kBlack = 0;
constexpr std::int8_t kLargeFont = 2;

// The sunken panel with the emblem, at byte column 7 (pixel 56) and row 22.
void picture_screen() {
  ScrBkgr();
  LogoBkgr();
  Logo(7, 22, LOGO);
}

// A time of 0 to 15 after its caption, centred in large characters: the upper four bits of the
// last byte of `VAR`.
void time_screen(const char* caption, u8 code) {
  ScrBkgr();
  const u8 time = static_cast<u8>(DATA3.VAR[2] >> 4);
  strcpy_(s, caption);
  b2s(t, &time, 0);
  strcat_(s, t);
  ui::CText(140, 95, s, kLargeFont, kBlack);
  set_key(2, "RES");
  ui::Buttons(Btns);
  ui::Msg(code, 0);
}

// One centred line of text, the character display below it and no message box.
void text_screen(const char* text) {
  ScrBkgr();
  ui::CText(135, 95, text, kLargeFont, kBlack);
  ui::Buttons(Btns);
  if (LCDOn == 0) ui::OldLCD(3, 213);
}

}  // namespace

void ScrJ1() {
  ScrBkgr();
  DispXAZ(xaz::kVariable);
  set_key(1, "SET");
  ui::Buttons(Btns);
  DispZBarGraph(0);
  ui::Msg(kCodeJ1, 0);
}

void ScrJ2() {
  picture_screen();
  if (DATA3.ERROD == kWarningWheelChanged) {
    set_key(1, "ANO");
    set_key(2, "NE");
  } else if (DATA3.ERROD != kWarningWaiting) {
    set_key(2, "GO");
  }
  ui::Buttons(Btns);
  ui::Msg(kCodeJ2, 0);
}

void ScrJ3() { time_screen("SETUP ", kCodeJ3); }
void ScrJ4() { time_screen("ADJ DIA ", kCodeJ4); }

void ScrJ5() {
  picture_screen();
  set_key(2, "GO");
  ui::Buttons(Btns);
  ui::Msg(kCodeJ5, 0);
}

void ScrJ6() { text_screen("DIAGNOSTIC MODE"); }

void ScrJ7() {
  picture_screen();
  ui::Buttons(Btns);
  ui::Msg(kCodeJ7, 0);
}

void ScrX() { text_screen("UNKNOWN MODE"); }

}  // namespace q47
