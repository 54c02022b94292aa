/*
 * Checks that a title puts a notice in front of its base text for a fixed span, then shows the
 * base alone. Each time is passed in, so the test never waits.
 */
#include "core/window_title.h"

#include <gtest/gtest.h>

namespace q47 {
namespace {

using namespace std::chrono_literals;

TEST(WindowTitle, ANoticeShowsForAFewSecondsInFrontOfTheBase) {
  WindowTitle title;
  title.set_base("q47term · /dev/ttyS0 · connected");
  const MonoTime t0 = 100s;
  EXPECT_EQ(title.text(t0), "q47term · /dev/ttyS0 · connected");
  title.show_notice("SCR_1F.BMP saved", t0);
  EXPECT_EQ(title.text(t0), "SCR_1F.BMP saved · q47term · /dev/ttyS0 · connected");
  EXPECT_EQ(title.text(t0 + WindowTitle::kNoticeShown - 1ns),
            "SCR_1F.BMP saved · q47term · /dev/ttyS0 · connected");
  EXPECT_EQ(title.text(t0 + WindowTitle::kNoticeShown), "q47term · /dev/ttyS0 · connected");
  title.show_notice("SCR_1F.BMP not saved: Read-only file system", t0 + 1s);
  // This notice replaces the earlier one and starts its own span. It is 3s old at t0 + 5s and 7s
  // old at t0 + 9s, so kNoticeShown must exceed 3s and be at most 7s.
  title.show_notice("SCR_20.BMP saved", t0 + 2s);
  EXPECT_EQ(title.text(t0 + 5s), "SCR_20.BMP saved · q47term · /dev/ttyS0 · connected")
      << "the later notice counts";
  EXPECT_EQ(title.notice(t0 + 5s), "SCR_20.BMP saved");
  EXPECT_EQ(title.notice(t0 + 2s + WindowTitle::kNoticeShown), std::nullopt);
  title.set_base("q47term · /dev/ttyUSB0 · connected");
  EXPECT_EQ(title.text(t0 + 9s), "q47term · /dev/ttyUSB0 · connected");
}

}  // namespace
}  // namespace q47
