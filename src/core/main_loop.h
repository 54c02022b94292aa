// One pass of the terminal's main loop, over the operations it calls (a port, so that tests can
// watch the order): draw the panel, send at most one panel-state message, deliver the last good
// frame, draw the screen, then act on at most one waiting key. Cursor right and left (codes 77
// and 75) move the function switch `Prep` within 0 to 4, F5 (63) saves a screenshot, ESC (27)
// ends the loop. Only the code counts, so the characters M, K and ? act like those keys.
#pragma once

#include <cstdint>

#include "core/key_queue.h"
#include "link/switch_functions.h"

namespace q47 {

class PassPorts {
 public:
  virtual ~PassPorts() = default;
  virtual void disp_pnl() = 0;  // DispPnl(Fn1, Fn2, Fn3, Fn4, Prep)
  virtual void send_sts() = 0;  // SendSts()
  virtual void recv_sts() = 0;  // RecvSts(LEN), for every frame since the last pass
  virtual void screen() = 0;    // Screen()
  virtual void save_bmp() = 0;  // SaveBMP()
};

enum class LoopState : std::uint8_t { kRunning, kEnded };

// The function switch has the positions 0 to kLastSwitchPosition.
inline constexpr std::uint8_t kLastSwitchPosition = kSwitchPositions - 1;

inline constexpr std::uint8_t kKeyRight = 77;
inline constexpr std::uint8_t kKeyLeft = 75;
inline constexpr std::uint8_t kKeyF5 = 63;
inline constexpr std::uint8_t kKeyEsc = 27;

// Acts on one key code (the second code already taken for an extended key).
LoopState handle_key(std::uint8_t code, PassPorts& ports);

// One pass; kEnded once ESC has been read.
LoopState main_loop_pass(PassPorts& ports, KeyQueue& keys);

}  // namespace q47
