/*
 * Hands FramePacer invented times and checks the start it returns for each pass, without any
 * sleeping. Each answer depends on the grid left by the calls before it, so the calls in a test
 * must keep their order.
 */
#include <gtest/gtest.h>

#include "core/frame_pacer.h"

namespace q47 {
namespace {

using std::chrono::milliseconds;
using Time = MonoTime;

TEST(FramePacer, WaitsForAbsoluteDeadlinesWithoutDrift) {
  FramePacer pacer(milliseconds(10));
  EXPECT_EQ(pacer.next_start(milliseconds(100), false), milliseconds(100));
  // Passes that take different times still start on the same 10 ms grid.
  EXPECT_EQ(pacer.next_start(milliseconds(103), false), milliseconds(110));
  EXPECT_EQ(pacer.next_start(milliseconds(119), false), milliseconds(120));
  EXPECT_EQ(pacer.next_start(milliseconds(121), false), milliseconds(130));
}

TEST(FramePacer, LateByLessThanAPeriodStartsAtOnceAndKeepsTheGrid) {
  FramePacer pacer(milliseconds(10));
  pacer.next_start(milliseconds(0), false);
  // The deadline 10 was missed by 5 ms, less than a period, so the next one stays at 20 and does
  // not move to 25.
  EXPECT_EQ(pacer.next_start(milliseconds(15), false), milliseconds(15));
  EXPECT_EQ(pacer.next_start(milliseconds(16), false), milliseconds(20));
}

TEST(FramePacer, StallRestartsTheGridInsteadOfCatchingUp) {
  FramePacer pacer(milliseconds(10));
  pacer.next_start(milliseconds(0), false);
  // Here the miss is 45 ms. The grid starts again at 55, so the next start is 65 and not 60.
  EXPECT_EQ(pacer.next_start(milliseconds(55), false), milliseconds(55));
  EXPECT_EQ(pacer.next_start(milliseconds(56), false), milliseconds(65));
}

TEST(FramePacer, VsyncPresentWasTheWait) {
  FramePacer pacer(milliseconds(10));
  pacer.next_start(milliseconds(0), false);
  EXPECT_EQ(pacer.next_start(milliseconds(17), true), milliseconds(17));
  // A pass that presents nothing waits one period after the last present.
  EXPECT_EQ(pacer.next_start(milliseconds(18), false), milliseconds(27));
}

}  // namespace
}  // namespace q47
