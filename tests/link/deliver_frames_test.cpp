// Delivery of every frame that arrived between two passes of the main loop.
#include <vector>

#include "core/terminal_state.h"
#include "link/frame.h"
#include "link/test_support.h"

namespace q47::test {
namespace {

// Copies consecutive byte values over the whole record, so a test can compare it byte for byte,
// and two records built from different start values differ in every byte.
data1 program_with(u8 first) {
  data1 record{};
  const auto bytes = pattern(sizeof record, first);
  std::memcpy(&record, bytes.data(), sizeof record);
  return record;
}

data3 status_with_mode(u8 mode) {
  data3 record{};
  record.REZIM = mode;
  return record;
}

// None of the three letters may displace another while they wait for one pass: U supplies DATA1
// and DATA3, Y supplies DATA6, and the empty Z arriving last must not hide them.
TEST(DeliverFrames, EveryLetterSinceTheLastPassReachesItsRecords) {
  data6 machine{};
  machine.ZPUVR = 1;
  feed(frame_u(program_with(0x10), status_with_mode(0x1A)));
  feed(frame_y(machine));
  feed(frame_z());
  deliver_frames(LEN);
  EXPECT_EQ(bytes_of(DATA1), bytes_of(program_with(0x10)));
  EXPECT_EQ(DATA3.REZIM, 0x1A);
  EXPECT_EQ(DATA6.ZPUVR, 1);
  EXPECT_EQ(ComErr.load(), 0);
}

TEST(DeliverFrames, StatusComesFromTheLastFrameThatCarriesIt) {
  struct Case {
    char first, second;
    u8 expected_mode;
  };
  for (const Case& c : {Case{'U', 'V', 2}, Case{'V', 'U', 2}, Case{'U', 'U', 2}}) {
    // The cases share one test body, so each starts from reset state; otherwise a mode left by the
    // previous case could satisfy the check.
    reset_terminal_state();
    const data3 one = status_with_mode(1), two = status_with_mode(2);
    feed(c.first == 'U' ? frame_u(program_with(0x20), one) : frame_v(data2{}, one));
    feed(c.second == 'U' ? frame_u(program_with(0x30), two) : frame_v(data2{}, two));
    deliver_frames(LEN);
    EXPECT_EQ(DATA3.REZIM, c.expected_mode) << c.first << c.second;
    if (c.first == 'U' && c.second == 'V') {
      EXPECT_EQ(DATA1.X0[0], program_with(0x20).X0[0]) << "DATA1 still comes from the U frame";
    }
  }
}

TEST(DeliverFrames, WithoutNewFramesTheLastOneIsDeliveredAgainAndTheWatchdogRules) {
  feed(frame_u(program_with(0x40), status_with_mode(5)));
  deliver_frames(LEN);
  // The pattern from 0x40 over 52 bytes ends at 0x73, so 0xEE cannot be mistaken for a delivered
  // value.
  DATA1.UVR = 0xEE;  // a screen wrote into the record
  deliver_frames(LEN);
  EXPECT_EQ(DATA1.UVR, program_with(0x40).UVR);
  // The accepted frame set the watchdog to 90, so exactly 90 ticks use it up and the next delivery
  // reports the loss.
  ticks(90);
  deliver_frames(LEN);
  EXPECT_EQ(ComErr.load(), 1);
}

TEST(DeliverFrames, FramesAlreadyDeliveredAreNotDeliveredAgainOutOfOrder) {
  feed(frame_u(program_with(0x50), status_with_mode(1)));
  deliver_frames(LEN);
  feed(frame_v(data2{}, status_with_mode(2)));
  deliver_frames(LEN);
  EXPECT_EQ(DATA3.REZIM, 2) << "the older U frame must not be delivered after the V frame";
}

}  // namespace
}  // namespace q47::test
