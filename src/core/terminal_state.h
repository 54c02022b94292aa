// The one way back to the terminal's start: every piece of state the passes leave behind.
#pragma once

namespace q47 {

// Returns records, receiver, tick, transmitter, panel state, video memory, graphics driver and
// controller, banks, panel, screens with their scroll positions and value slots, the scratch
// texts, the message box and the keyboard to their start values, lowest layer first. Nothing is
// drawn: InitGraph and InitScr follow where a test or the renderer needs the fixed frame.
void reset_terminal_state();

}  // namespace q47
