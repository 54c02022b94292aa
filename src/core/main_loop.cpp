/*
 * Does the drawing and link work of a pass first, then turns at most one key into a step of the
 * shared `Prep`, a screenshot or the loop's end.
 */
#include "core/main_loop.h"

#include "link/panel_state.h"

namespace q47 {

LoopState handle_key(std::uint8_t code, PassPorts& ports) {
  switch (code) {
    case kKeyRight:
      if (Prep < kLastSwitchPosition) ++Prep;
      break;
    case kKeyLeft:
      if (Prep > 0) --Prep;
      break;
    case kKeyF5: ports.save_bmp(); break;
    case kKeyEsc: return LoopState::kEnded;
    default: break;
  }
  return LoopState::kRunning;
}

LoopState main_loop_pass(PassPorts& ports, KeyQueue& keys) {
  ports.disp_pnl();
  ports.send_sts();
  ports.recv_sts();
  ports.screen();
  if (!keys.has_code()) return LoopState::kRunning;
  std::uint8_t code = keys.read_code();
  // Zero announces an extended key; its real code must be taken now, or the next pass would read
  // it as a separate key.
  if (code == 0) code = keys.read_code();
  return handle_key(code, ports);
}

}  // namespace q47
