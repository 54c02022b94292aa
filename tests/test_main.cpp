// The main of the test programs: every test starts from the terminal's start state and leaves
// none of its own behind, whatever its fixture, so no test depends on the order they run in.
#include <gtest/gtest.h>

#include "core/terminal_state.h"

namespace {

// Runs before a test's fixture is made and after it is gone, so a fixture's members and its
// SetUp see the start state, and a sink or capture that outlives the test is removed.
class TerminalStateReset : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { q47::reset_terminal_state(); }
  void OnTestEnd(const ::testing::TestInfo&) override { q47::reset_terminal_state(); }
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new TerminalStateReset);
  return RUN_ALL_TESTS();
}
