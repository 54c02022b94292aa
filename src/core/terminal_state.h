// The one way back to the terminal's start: every piece of state the passes leave behind.
#pragma once

namespace q47 {

// Returns every piece of terminal state to its value at program start, lowest layer first:
// records, receiver, tick, transmitter (its sink removed, so that no finished test's recorder
// hears later passes), panel state, video memory, graphics driver, banks (released), graphics
// controller, panel, screens with their scroll positions, value slots, scratch texts, soft keys
// and InitScr, and the keyboard (capture removed, queue empty). A widget observer stays
// installed: the test that installed it removes it. Nothing is drawn: InitGraph follows where a
// test or the renderer needs the fixed frame.
// tests/core/reset_complete_main.cpp checks that nothing is left out.
void reset_terminal_state();

}  // namespace q47
