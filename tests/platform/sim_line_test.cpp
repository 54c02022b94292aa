// The simulator's --link: one running simulator per path, and at its end it removes only a link
// that is still its own.
#include "platform/sim_line.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "common/file_test_support.h"

namespace q47 {
namespace {

namespace fs = std::filesystem;

// Opens simulated lines at a link path in a temporary folder and checks what is at that path
// before and after each ends. The pointer from SimLine::open_pty stands for a running simulator,
// so resetting it is that simulator's end, all within one process. A refused open gives an empty
// pointer and puts its reason in the string passed in.
TEST(SimLink, ASecondSimulatorIsRefusedThePathTheFirstHolds) {
  test::TempFolder folder("q47-sim-line");
  const std::string path = (folder / "line").string();
  std::string error;
  auto first = SimLine::open_pty(path, error);
  ASSERT_TRUE(first) << error;
  const fs::path target = fs::read_symlink(path);
  // The second spelling has "/./" before the name: a different string for the same path, which
  // comparing strings alone would miss.
  for (const std::string& spelling : {path, (folder.path() / "." / "line").string()}) {
    std::string refused;
    EXPECT_FALSE(SimLine::open_pty(spelling, refused)) << spelling;
    EXPECT_EQ(
        refused,
        spelling + " is held by another running simulator; end it or name another path for --link");
    EXPECT_EQ(fs::read_symlink(path), target) << "the first one's link is left as it was";
  }
  first.reset();
  // symlink_status looks at the link itself; following it would make a dangling leftover count as
  // gone.
  EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
  auto next = SimLine::open_pty(path, error);
  EXPECT_TRUE(next) << "free again once the first has ended: " << error;
}

TEST(SimLink, AtItsEndASimulatorRemovesOnlyItsOwnLink) {
  test::TempFolder folder("q47-sim-line");
  const std::string path = (folder / "line").string();
  std::string error;
  auto line = SimLine::open_pty(path, error);
  ASSERT_TRUE(line) << error;
  fs::remove(path);
  fs::create_symlink("/dev/null", path);  // someone else's link now
  line.reset();
  EXPECT_EQ(fs::read_symlink(path), "/dev/null");
}

TEST(SimLink, AStaleLinkIsReplacedAndAFileIsLeftAlone) {
  test::TempFolder folder("q47-sim-line");
  const std::string path = (folder / "line").string();
  fs::create_symlink("/dev/pts/no-such-pty", path);  // left by a simulator that was killed
  std::string error;
  auto line = SimLine::open_pty(path, error);
  ASSERT_TRUE(line) << error;
  EXPECT_NE(fs::read_symlink(path), "/dev/pts/no-such-pty");
  // Ends the line first, so that its link is gone and the path can hold a plain file.
  line.reset();
  test::put(path, "a file");
  EXPECT_FALSE(SimLine::open_pty(path, error));
  EXPECT_EQ(error, path + " exists and is no symlink; name another path for --link");
  EXPECT_EQ(test::contents(path), "a file");
}

}  // namespace
}  // namespace q47
