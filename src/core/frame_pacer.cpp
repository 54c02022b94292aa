/*
 * Tells the main loop when its next pass starts, from one absolute deadline kept between calls.
 */
#include "core/frame_pacer.h"

#include <algorithm>

namespace q47 {

MonoTime FramePacer::next_start(MonoTime now, bool presented_with_vsync) {
  if (presented_with_vsync) {
    deadline_ = now + period_;
    started_ = true;
    return now;
  }
  if (!started_ || now - deadline_ >= period_) {
    deadline_ = now;
    started_ = true;
  }
  const MonoTime start = std::max(deadline_, now);
  // Steps from the old deadline, not from `now`: with a period of 10, a deadline of 100 and `now`
  // at 104, the pass starts at 104 and the next deadline is 110.
  deadline_ += period_;
  return start;
}

}  // namespace q47
