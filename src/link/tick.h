// The tick logic: `Timer` runs about 18.2 times a second (1193182 / 65536 Hz) and counts the
// terminal's timers down: the transmitter's refresh timer, the blink divider, the link watchdog
// and the receiver's gap timer, which abandons a frame after three silent ticks.
// The caller holds `link_lock` (receiver.h) for each call, so a tick never splits a byte.
#pragma once

#include <atomic>
#include <cstdint>

#include "link/records.h"

namespace q47 {

inline constexpr double kTickHz = 1193182.0 / 65536.0;

// Ticks until the next full status message; reloaded to 55 by the transmitter, read and
// reloaded whole by the main loop.
extern std::atomic<std::int16_t> tmr;

// Blink divider: counts 9 down to 0, then `bflag` is inverted.
extern u8 btmr;

// Blink phase, 0x00 or 0xFF, read by the bar graph.
extern std::atomic<u8> bflag;

// Gap timer of the receiver: 2 on every received byte; at 0 a tick resets the receive state.
extern u8 comtmr;

// One tick. The caller holds `link_lock`.
void Timer();

// Puts the tick counters back to their start values (`comtmr` 2, the others 0).
void reset_tick();

}  // namespace q47
