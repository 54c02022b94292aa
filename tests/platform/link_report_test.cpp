// The link report printed on exit with Q47_STATS=1.
#include <gtest/gtest.h>

#include "platform/link_report.h"

namespace q47 {
namespace {

// Compares the whole report line for two sets of counters, one with distinct values so that
// swapped fields show, and one left at its defaults.
TEST(LinkReport, OneLineWithEveryCounter) {
  LinkStats stats;
  stats.bytes_received = 1410;
  stats.frames_accepted = 9;
  stats.frames_bad_checksum = 1;
  stats.frames_bad_letter = 2;
  stats.frames_gap = 3;
  // The abandoned total is not a counter of its own: 2 bad letter + 3 gap print as 5.
  EXPECT_EQ(link_report_line(stats, SendCounts{120, 7}, LineErrorCounts{4, 5, 6}),
            "link: 1410 bytes received, 9 frames accepted, 1 dropped by checksum, "
            "5 abandoned (2 bad letter, 3 gap); panel messages: 120 sent, 7 dropped; "
            "line errors: 4 parity, 5 framing, 6 overrun");
  // Without line error counts the report says so, rather than printing zeros.
  EXPECT_EQ(link_report_line(LinkStats{}, SendCounts{}, std::nullopt),
            "link: 0 bytes received, 0 frames accepted, 0 dropped by checksum, "
            "0 abandoned (0 bad letter, 0 gap); panel messages: 0 sent, 0 dropped; "
            "line errors not counted by the driver");
}

}  // namespace
}  // namespace q47
