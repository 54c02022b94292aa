// The counters of `Timer`: refresh timer, blink divider and flag, watchdog and the gap timer.
#include <vector>

#include "core/terminal_state.h"
#include "link/test_support.h"

namespace q47::test {
namespace {

// The divider starts at 0, so the first tick flips the flag at once and each later flip takes ten
// more ticks.
TEST(Tick, BlinkFlagChangesOnTheFirstTickAndEveryTenthAfter) {
  u8 previous = bflag.load();
  std::vector<int> changes;
  for (int tick = 1; tick <= 31; ++tick) {
    ticks(1);
    if (bflag.load() != previous) changes.push_back(tick);
    previous = bflag.load();
    ASSERT_TRUE(previous == 0x00 || previous == 0xFF);
  }
  EXPECT_EQ(changes, (std::vector<int>{1, 11, 21, 31}));
}

TEST(Tick, CountersStopAtZero) {
  struct Case {
    std::int16_t tmr_start;
    u8 wdog_start;
    int ticks;
    std::int16_t tmr_end;
    u8 wdog_end;
  };
  // The rows stop before, at and past zero; a step too far would give -1 in tmr and 255 in wdog.
  const Case cases[] = {
      {0, 0, 1, 0, 0}, {3, 3, 2, 1, 1},     {3, 3, 3, 0, 0},
      {3, 3, 4, 0, 0}, {55, 90, 55, 0, 35}, {55, 90, 90, 0, 0},
  };
  for (const auto& c : cases) {
    tmr = c.tmr_start;
    wdog = c.wdog_start;
    ticks(c.ticks);
    EXPECT_EQ(tmr.load(), c.tmr_end) << c.tmr_start << " after " << c.ticks;
    EXPECT_EQ(wdog.load(), c.wdog_end) << int{c.wdog_start} << " after " << c.ticks;
  }
}

TEST(Tick, SilentLineResetsTheReceiveStateEveryThirdTick) {
  std::vector<int> resets;
  for (int tick = 1; tick <= 9; ++tick) {
    {
      // The inner block releases the lock before ticks, which takes the same lock for each tick.
      std::lock_guard hold(link_lock);
      comsts = 3;
    }
    ticks(1);
    if (comsts == 0) resets.push_back(tick);
  }
  EXPECT_EQ(resets, (std::vector<int>{3, 6, 9}));
  // The reset on the ninth tick has reloaded the gap timer for the next three.
  EXPECT_EQ(comtmr, 2);
}

TEST(Tick, ResetRestoresStartValues) {
  // Seven ticks leave the gap timer off its start value; after six it would read 2 again and prove
  // nothing.
  ticks(7);
  tmr = 12;
  reset_terminal_state();
  EXPECT_EQ(tmr.load(), 0);
  EXPECT_EQ(btmr, 0);
  EXPECT_EQ(bflag.load(), 0);
  EXPECT_EQ(comtmr, 2);
}

}  // namespace
}  // namespace q47::test
