/*
 * Restores the start state by calling the modules' own reset functions in a fixed order; it keeps
 * no state itself, so new state elsewhere has to be covered by one of these calls.
 */
#include "core/terminal_state.h"

#include "core/keyboard.h"
#include "graphics/banks.h"
#include "graphics/driver.h"
#include "graphics/gcemu.h"
#include "graphics/vram.h"
#include "link/panel_state.h"
#include "link/receiver.h"
#include "link/records.h"
#include "link/tick.h"
#include "link/transmitter.h"
#include "panel/panel.h"
#include "screens/screen.h"

namespace q47 {

void reset_terminal_state() {
  clear_records();
  reset_receiver();
  reset_tick();
  reset_transmitter();
  reset_panel_state();
  reset_video_memory();
  reset_graphics_driver();
  reset_banks();
  reset_gcemu();
  reset_panel();
  reset_screens();
  reset_keyboard();
}

}  // namespace q47
