#include "screens/screen.h"

#include <array>
#include <cstdio>

#include "graphics/graphapi.h"
#include "link/panel_state.h"
#include "link/receiver.h"
#include "screens/disp.h"
#include "screens/prmtables.h"
#include "screens/screens.h"
#include "screens/widget_calls.h"
#include "widgets/grutil.h"
#include "widgets/scratch.h"

namespace q47 {

u8 PgmListCPos = 0;
u8 PPos = 0;
u8 B10APos = 0;
u8 B10BPos = 0;
u8 B1Pos = 0;
u8 D1Pos = 0;
u8 B5Pos = 0;

namespace {

struct ModeScreen {
  u8 rezim;
  ScreenOperation screen;
  const char* name;
};

// The modes that have a screen; every other mode shows ScrX.
constexpr std::array<ModeScreen, 27> kModeScreens = {{
    {0, ScrA1, "A1"},    {1, ScrE1, "E1"},    {2, ScrD3, "D3"},   {3, ScrC, "C"},
    {4, ScrB3, "B3"},    {5, ScrJ3, "J3"},    {6, ScrD7, "D7"},   {8, ScrJ1, "J1"},
    {9, ScrD4, "D4"},    {10, ScrB4, "B4"},   {11, ScrJ4, "J4"},  {12, ScrJ2, "J2"},
    {14, ScrB10, "B10"}, {16, ScrD10, "D10"}, {21, ScrD6, "D6"},  {22, ScrJ6, "J6"},
    {26, ScrB1, "B1"},   {27, ScrD1, "D1"},   {28, ScrB6, "B6"},  {29, ScrJ5, "J5"},
    {31, ScrB7, "B7"},   {32, ScrD2, "D2"},   {33, ScrB2, "B2"},  {34, Wx, "D5"},
    {35, Wx, "B5"},      {38, ScrB11, "B11"}, {255, ScrJ7, "J7"},
}};

constexpr ModeScreen kUnknownMode{0, ScrX, "X"};

// One entry per possible mode byte, so no mode reaches past the table.
constexpr std::array<ModeScreen, 256> kScreenOfMode = [] {
  std::array<ModeScreen, 256> table{};
  table.fill(kUnknownMode);
  for (const ModeScreen& m : kModeScreens) table[m.rezim] = m;
  return table;
}();

// The status bytes of the diagnostic line, at the top of the screen in the small font.
void diagnostic_line() {
  const data3& d = DATA3;
  char text[16];
  std::snprintf(text, sizeof text, "%02X %02X %02X ", unsigned{d.REZIM}, unsigned{d.PROGRAM},
                unsigned{d.PARAMETR});
  ui::Text(3, 0, text, 1, 0);
  std::snprintf(text, sizeof text, "%02X %02X %02X ", unsigned{d.ERROD}, unsigned{d.AUT_STAV},
                unsigned{d.ZSTAV});
  ui::Text(57, 0, text, 1, 0);
  std::snprintf(text, sizeof text, "%02X ", unsigned{d.TCH_STAV});
  ui::Text(120, 0, text, 1, 0);
}

}  // namespace

ScreenOperation screen_operation(u8 rezim) { return kScreenOfMode[rezim].screen; }

const char* screen_name(u8 rezim) { return kScreenOfMode[rezim].name; }

void InitScr() {
  LCDOn = 0;
  PgmListCPos = 0;
  B10BPos = 0;
  B10APos = 0;
  PPos = 0;
  B1Pos = 0;
  D1Pos = 0;
  ComErr.store(0);
  DATA3.REZIM = 0xFF;
  DATA3.ERROD = 0;
  DATA3.BITY = 0;
}

void Screen() {
  clear_buttons();
  screen_operation(DATA3.REZIM)();
  if (LCDOn != 0) {
    ui::OldLCD(3, 213);
    diagnostic_line();
  }
  Refresh();
}

void reset_screens() {
  B5Pos = 0;
  reset_axis_display();
  reset_value_slots();
  reset_scratch();
  clear_buttons();
  InitScr();
}

}  // namespace q47
