// Pacing of the main loop: one pass per presented frame. When the pass's picture was presented
// with vertical sync, the present itself waited for the display and the next pass may start at
// once. Otherwise (nothing changed, or no vsync) the next pass waits for the next frame
// deadline; deadlines are absolute, one period apart, so waits do not add up to drift. After a
// stall of a whole period or more the deadlines start again from the present moment instead of
// running passes back to back to catch up.
#pragma once

#include <chrono>

namespace q47 {

class FramePacer {
 public:
  using Time = std::chrono::nanoseconds;  // on any monotonic clock

  static constexpr Time kPeriod60Hz{16'666'667};

  explicit FramePacer(Time period = kPeriod60Hz) : period_(period) {}

  // Called after a pass has been shown (or not); returns when the next pass should start.
  Time next_start(Time now, bool presented_with_vsync);

 private:
  Time period_;
  Time deadline_{};
  bool started_ = false;
};

}  // namespace q47
