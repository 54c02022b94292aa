/*
 * Loads and saves the switch position Prep through FakeFiles, whose map stands for the disk and
 * whose error strings make a read or a write fail. Prep is a global, so tests set or reset it
 * before the call whose effect they check.
 */
#include <gtest/gtest.h>

#include "core/config_file.h"
#include "core/terminal_state.h"
#include "core/test_fakes.h"
#include "link/panel_state.h"

namespace q47 {
namespace {

struct LoadCase {
  const char* what;
  // No value and an empty vector are different cases: a missing file against one of zero bytes.
  std::optional<std::vector<std::uint8_t>> file;  // nothing: no file
  std::uint8_t expected_prep;
};

TEST(ConfigFile, LoadGivesAPositionWithinTheSwitch) {
  const LoadCase cases[] = {
      {"no file", std::nullopt, 0},
      {"empty file", std::vector<std::uint8_t>{}, 0},
      {"position 3", std::vector<std::uint8_t>{3}, 3},
      {"position 4", std::vector<std::uint8_t>{4}, 4},
      {"2 followed by more bytes", std::vector<std::uint8_t>{2, 7, 9}, 2},
      {"5 is no position", std::vector<std::uint8_t>{5}, 0},
      {"255 is no position", std::vector<std::uint8_t>{255}, 0},
  };
  for (const auto& c : cases) {
    // Without the reset a position left by the row before could pass for one that was loaded.
    reset_terminal_state();
    FakeFiles files;
    if (c.file) files.files["Q47CLCD.CFG"] = *c.file;
    LoadCfg(files);
    EXPECT_EQ(Prep, c.expected_prep) << c.what;
  }
}

TEST(ConfigFile, SaveWritesExactlyOneByte) {
  FakeFiles files;
  // The old content is longer than the new, so a save that only overwrote the first byte would
  // leave 7 and 9 behind.
  files.files["Q47CLCD.CFG"] = {2, 7, 9};
  Prep = 3;
  SaveCfg(files);
  EXPECT_EQ(files.files["Q47CLCD.CFG"], (std::vector<std::uint8_t>{3}));
  // Clears the 3 from memory, so that it can only come back from the file.
  reset_terminal_state();
  LoadCfg(files);
  EXPECT_EQ(Prep, 3);
}

TEST(ConfigFile, SaveSaysWhetherTheFileWasWritten) {
  FakeFiles files;
  Prep = 1;
  const FileNotice saved = SaveCfg(files);
  EXPECT_EQ(saved.text, "Q47CLCD.CFG saved");
  EXPECT_FALSE(saved.failed);
  files.write_error = "Read-only file system";
  Prep = 2;
  const FileNotice refused = SaveCfg(files);
  EXPECT_EQ(refused.text, "Q47CLCD.CFG not saved: Read-only file system");
  EXPECT_TRUE(refused.failed);
  EXPECT_EQ(files.files["Q47CLCD.CFG"], (std::vector<std::uint8_t>{1}))
      << "the old file stays whole";
}

TEST(ConfigFile, AFileThatCannotBeReadIsReportedAndTheSwitchStaysAt0) {
  FakeFiles files;
  EXPECT_EQ(LoadCfg(files), std::nullopt) << "no file at all is the first start, not a failure";
  files.read_error = "Is a FIFO";
  const auto notice = LoadCfg(files);
  ASSERT_TRUE(notice.has_value());
  EXPECT_EQ(notice->text, "Q47CLCD.CFG not read: Is a FIFO");
  EXPECT_TRUE(notice->failed);
  EXPECT_EQ(Prep, 0);
}

}  // namespace
}  // namespace q47
