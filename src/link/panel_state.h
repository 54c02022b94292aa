// The state of the emulated operator panel, shared by the key handling, the panel drawing and
// the panel-state transmitter. Key events (main thread) write the key states; the transmitter
// reports them to the controller and the panel draws them.
#pragma once

#include <atomic>
#include <cstdint>

#include "link/records.h"

namespace q47 {

// Position of the five-position function switch, 0 to 4. Moved by the cursor keys in the main
// loop, restored from the configuration file at start and stored there at the end.
extern u8 Prep;

// Panel keys F1 to F4: 1 while held, 0 when released. Written by the key-event side, read by the
// transmitter and the panel; atomics so that a key source on another thread stays race-free.
extern std::atomic<std::int16_t> Fn1;
extern std::atomic<std::int16_t> Fn2;
extern std::atomic<std::int16_t> Fn3;
extern std::atomic<std::int16_t> Fn4;

// 1 while the emulated character display and the diagnostic line are shown. Cleared by screen
// initialisation, inverted by F4 pressed while F3 is held (transmitter).
extern u8 LCDOn;

// Puts the panel state back to its start values: switch at 0, no key held, display off.
void reset_panel_state();

}  // namespace q47
