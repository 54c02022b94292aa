/*
 * Checks through a capturing sink that a report gets the program's name and a line end, that a
 * second text follows unchanged, and that reports without a sink vanish.
 */
#include "common/report.h"

#include <gtest/gtest.h>

#include "common/report_capture.h"

namespace q47 {
namespace {

TEST(Report, EachLineStartsWithTheProgramsNameAndWhatFollowsStaysAsItIs) {
  ReportCapture reports;
  report("serial device /dev/ttyS0: gone");
  report("unknown option --bogus", "Usage: q47sim --link PATH\n");
  EXPECT_EQ(reports.text(),
            "test: serial device /dev/ttyS0: gone\n"
            "test: unknown option --bogus\nUsage: q47sim --link PATH\n");
}

// The inner block installs and removes a sink, so the report falls between two captures.
TEST(Report, WithoutASinkNothingIsWritten) {
  { ReportCapture reports; }
  report("dropped");
  ReportCapture reports;
  EXPECT_EQ(reports.text(), "");
}

}  // namespace
}  // namespace q47
