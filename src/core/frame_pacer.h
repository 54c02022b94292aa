// Pacing of the main loop: one pass per presented frame. When the pass's picture was presented
// with vertical sync, the present itself waited for the display and the next pass may start at
// once. Otherwise (nothing changed, or no vsync) the next pass waits for the next frame
// deadline; deadlines are absolute, one period apart, so waits do not add up to drift. After a
// stall of a whole period or more the deadlines start again from the present moment instead of
// running passes back to back to catch up.
#pragma once

#include <chrono>

#include "common/clock.h"

namespace q47 {

class FramePacer {
 public:
  static constexpr std::chrono::nanoseconds kPeriod60Hz{16'666'667};

  explicit FramePacer(std::chrono::nanoseconds period = kPeriod60Hz) : period_(period) {}

  // Called after a pass has been shown (or not); returns when the next pass should start.
  MonoTime next_start(MonoTime now, bool presented_with_vsync);

 private:
  std::chrono::nanoseconds period_;
  MonoTime deadline_{};
  bool started_ = false;
};

}  // namespace q47
