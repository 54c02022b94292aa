// The link's status in the title: connected, silent for N s, or the device's error; the rates;
// the keys hint until the first frame; at most one change a period.
#include <gtest/gtest.h>

#include <string>

#include "core/link_status.h"

namespace q47 {
namespace {

using std::chrono::milliseconds;

// The rows share one monitor and the counters are running totals, so each rate comes from the
// difference to the row before: 40 more frames from 2000 to 4000 ms make 20.0 a second, and so do
// 30 more from 18000 to 19500 ms. Dropped is the plain sum of bad checksums and abandoned frames,
// 1 + 2 = 3. Silence counts from the last update that brought new frames, so 17000 after 4000
// gives 13 s.
TEST(LinkStatus, TitleFollowsTheLinkOncePerSecond) {
  struct Step {
    int at_ms;
    std::uint64_t accepted, bad_checksum, abandoned;
    const char* device_error;
    const char* title;  // with the rates
  };
  const std::string hint = std::string(" · ") + kKeysHint;
  const Step steps[] = {
      {0, 0, 0, 0, "", "q47term · /dev/ttyUSB0 · no data for 0 s · 0.0 frames/s · 0 dropped"},
      {1000, 0, 0, 0, "", "q47term · /dev/ttyUSB0 · no data for 1 s · 0.0 frames/s · 0 dropped"},
      {2000, 20, 1, 0, "", "q47term · /dev/ttyUSB0 · connected · 20.0 frames/s · 1 dropped"},
      {4000, 60, 1, 2, "", "q47term · /dev/ttyUSB0 · connected · 20.0 frames/s · 3 dropped"},
      {5000, 60, 1, 2, "", "q47term · /dev/ttyUSB0 · no data for 1 s · 0.0 frames/s · 3 dropped"},
      {17000, 60, 1, 2, "", "q47term · /dev/ttyUSB0 · no data for 13 s · 0.0 frames/s · 3 dropped"},
      {18000, 60, 1, 2, "lost (hang-up); trying again every second",
       "q47term · /dev/ttyUSB0 · lost (hang-up); trying again every second · 0.0 frames/s · 3 "
       "dropped"},
      {19500, 90, 1, 2, "", "q47term · /dev/ttyUSB0 · connected · 20.0 frames/s · 3 dropped"},
  };
  LinkMonitor monitor("/dev/ttyUSB0", milliseconds(0));
  for (const Step& step : steps) {
    const LinkStats stats{0, step.accepted, step.bad_checksum, step.abandoned, 0};
    const LinkStatus status = monitor.update(milliseconds(step.at_ms), stats, step.device_error);
    // The hint is expected as long as no frame at all has been accepted. Later silence does not
    // bring it back.
    const std::string expected = std::string(step.title) + (step.accepted == 0 ? hint : "");
    EXPECT_EQ(terminal_title(status, true), expected) << step.at_ms;
  }
}

TEST(LinkStatus, WithoutRatesTheTitleNamesDeviceAndStateOnly) {
  LinkMonitor monitor("/dev/ttyS0", milliseconds(0));
  (void)monitor.update(milliseconds(0), {}, "");
  // The update at 0 ms gave the starting point for the rate: 19 frames in one second.
  const LinkStatus status = monitor.update(milliseconds(1000), LinkStats{0, 19, 0, 0, 0}, "");
  EXPECT_EQ(terminal_title(status, false), "q47term · /dev/ttyS0 · connected");
  EXPECT_EQ(link_status_text(status, true), "/dev/ttyS0 · connected · 19.0 frames/s · 0 dropped");
  // The frame count stands still as well, but the device's error takes the place of the silence in
  // the title.
  const LinkStatus failing = monitor.update(milliseconds(2000), LinkStats{0, 19, 0, 0, 0},
                                            "cannot open: Permission denied");
  EXPECT_EQ(terminal_title(failing, false),
            "q47term · /dev/ttyS0 · cannot open: Permission denied");
  // status is a copy taken before the failure, so it still says connected. A given name goes in
  // front of the program's.
  EXPECT_EQ(terminal_title(status, false, "Bruska 3"),
            "Bruska 3 · q47term · /dev/ttyS0 · connected");
}

TEST(LinkStatus, DueAtTheStartAndThenOncePerPeriod) {
  LinkMonitor monitor("/dev/ttyS0", milliseconds(5000));
  EXPECT_TRUE(monitor.due(milliseconds(5000)));
  (void)monitor.update(milliseconds(5000), {}, "");
  EXPECT_FALSE(monitor.due(milliseconds(5999)));
  EXPECT_TRUE(monitor.due(milliseconds(6000)));
  (void)monitor.update(milliseconds(6100), {}, "");
  // The period runs from the update that really happened, at 6100, and not from 6000 when it fell
  // due.
  EXPECT_FALSE(monitor.due(milliseconds(7000)));
  EXPECT_TRUE(monitor.due(milliseconds(7100)));
}

}  // namespace
}  // namespace q47
