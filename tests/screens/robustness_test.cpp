// Every mode byte with random record contents: thousands of passes from fixed seeds must draw
// without touching memory outside the tables (run under the address sanitizer), keep every
// value slot terminated and every scroll position inside its list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "link/panel_state.h"
#include "link/receiver.h"
#include "link/tick.h"
#include "screens/prmtables.h"
#include "screens/screen.h"
#include "screens/test_support.h"

namespace q47::test {
namespace {

class ScreenRobustnessTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    set_widget_observer(nullptr);  // full speed: the drawing alone
  }
};

TEST_F(ScreenRobustnessTest, EveryModeWithRandomRecordsDrawsSafely) {
  constexpr int kSeeds = 32;
  // The furthest the two scrolling cycle lists moved: the bounds below are worth something only
  // if the random records scroll them.
  u8 furthest_b1 = 0, furthest_d1 = 0;
  for (int seed = 1; seed <= kSeeds; ++seed) {
    std::mt19937 random(static_cast<std::mt19937::result_type>(seed));
    std::uniform_int_distribution<int> byte(0, 255);
    for (int rezim = 0; rezim < 256; ++rezim) {
      for (std::size_t r = 0; r < LEN.size(); ++r) {
        u8* bytes = record_bytes()[r];
        for (std::size_t i = 0; i < LEN[r]; ++i) bytes[i] = static_cast<u8>(byte(random));
      }
      // Small values are the ones the screens tell apart; mix them in.
      if (byte(random) < 128) {
        DATA3.PARAMETR = static_cast<u8>(byte(random) % 64);
        DATA3.AUT_STAV = static_cast<u8>(byte(random) % 24);
        DATA3.TCH_STAV = static_cast<u8>(byte(random) % 6);
        DATA3.PROGRAM = static_cast<u8>(byte(random) % 40);
      }
      DATA3.REZIM = static_cast<u8>(rezim);
      LCDOn = static_cast<u8>(byte(random) & 1);
      bflag.store(byte(random) < 128 ? 0x00 : 0xFF);
      ComErr.store(static_cast<u8>(byte(random) & 1));
      Screen();
      for (const auto& slot : PrmV) {
        ASSERT_NE(std::find(slot.begin(), slot.end(), '\0'), slot.end());
      }
      ASSERT_LE(B1Pos, 17 - 13);
      ASSERT_LE(D1Pos, 17 - 13);
      ASSERT_LE(B5Pos, 20 - 12);
      furthest_b1 = std::max(furthest_b1, B1Pos);
      furthest_d1 = std::max(furthest_d1, D1Pos);
    }
  }
  EXPECT_GT(furthest_b1, 0);
  EXPECT_GT(furthest_d1, 0);
}

}  // namespace
}  // namespace q47::test
