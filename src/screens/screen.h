// The screen dispatcher. `InitScr` puts the screen state into its start condition once before
// the main loop. `Screen`, once per pass after the record delivery, clears the soft-key table,
// draws the screen that the controller's mode `REZIM` selects into the virtual display, lays
// the controller's character display and a line of diagnostic bytes over it while `LCDOn` is
// set, and shows the finished picture with one `Refresh`.
//
// Between passes the screens keep only the scroll positions below, the frozen X position of the
// axis column (disp.h), the value slots (prmtables.h) and `LCDOn`.
#pragma once

#include <cstdint>
#include <optional>

#include "link/records.h"

namespace q47 {

// First visible rows of the scrolling lists, moved only by the lists themselves.
extern u8 PgmListCPos;  // program list
extern u8 PPos;         // machine-parameter list
extern u8 B10APos;      // group-program slots
extern u8 B10BPos;      // group-program choices
extern u8 B1Pos;
extern u8 D1Pos;
extern u8 B5Pos;

using ScreenOperation = void (*)();

// The screen operation that `REZIM` selects (ScrX for a mode without a screen).
ScreenOperation screen_operation(u8 rezim);
// The name of the screen that `REZIM` selects: "A1", "B10", "C", … and "X" for a mode without one.
const char* screen_name(u8 rezim);
// The type letter that the program screen shows in the number tile of programs 0 to 9, from
// `TYP_PGM`: 'P', 'A', '#', 'W', or a blank.
char program_type_character(u8 typ_pgm);

void InitScr();
void Screen();

// A rectangle of visible-page pixels.
struct PageArea {
  unsigned x = 0, y = 0, width = 0, height = 0;
};

// While the records select the program screen's password entry ("Parametry" chosen, no
// parameter selected, a value being changed), the part of its information line that shows the
// dialled number: from the end of the prompt to the inner right edge of the line's window, in
// visible-page pixels. Nothing while the screen shows no such number.
std::optional<PageArea> password_field();

// Everything the screens keep back to its start value, as at program start: the scroll
// positions, the axis column, the value slots, the scratch texts and soft keys they fill, then
// InitScr. A widget observer stays: it is the installing test's to remove.
void reset_screens();

}  // namespace q47
