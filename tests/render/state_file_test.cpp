// The headless renderer's state files and passes: the terminal's own names beside the record
// fields, passes at a point of the file, the errors a state can hold, and the terminal run over
// a state or over a stream of frames.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <variant>
#include <vector>

#include "link/frame.h"
#include "link/panel_state.h"
#include "link/receiver.h"
#include "link/tick.h"
#include "render/headless.h"
#include "render/state_file.h"
#include "screens/screen.h"

namespace q47::test {
namespace {

using render::parse_state;
using render::RunPasses;
using render::SetTerminal;
using render::Setting;

// The # inside the quoted LCD1 text must not start a comment; if it did, the quote would stay open
// and the parse would report an error.
TEST(StateFileTest, ReadsFieldsTerminalNamesAndPassesInFileOrder) {
  const auto parsed = parse_state(
      "# a comment\n"
      "REZIM=33 PARAMETR=6 FV=12.345 TLAC=0x11   # trailing comment\n"
      "LCDOn=1 bflag=0xFF Fn3=1 Prep=4 pass=2 LCD1=\"A # no comment\"\n"
      "\n"
      "pass EEPROM[24]=1 LINK=off\n",
      "s.state");
  ASSERT_TRUE(parsed.ok()) << parsed.errors.front();
  const auto& a = parsed.actions;
  ASSERT_EQ(a.size(), 13u);
  const auto& fv = std::get<sim::SetBytes>(a[2]);
  EXPECT_EQ(fv.record, 0u);
  EXPECT_EQ(fv.offset, 11u);
  // 12.345 is stored without its decimal point as 12345, which is 0x3039, in three bytes with the
  // highest first.
  EXPECT_EQ(fv.bytes, (std::vector<u8>{0x00, 0x30, 0x39}));
  EXPECT_EQ(std::get<sim::SetBytes>(a[4]).offset, 57u);  // LCD1, line 3's record write first
  EXPECT_EQ(std::get<SetTerminal>(a[5]).setting, Setting::kLCDOn);
  EXPECT_EQ(std::get<SetTerminal>(a[6]).value, 0xFF);
  EXPECT_EQ(std::get<SetTerminal>(a[7]).setting, Setting::kFn3);
  EXPECT_EQ(std::get<SetTerminal>(a[8]).value, 4);
  EXPECT_EQ(std::get<RunPasses>(a[9]).count, 2);
  const auto& eeprom = std::get<sim::SetBytes>(a[10]);  // line 5: writes, then its pass
  EXPECT_EQ(eeprom.record, 1u);
  EXPECT_EQ(eeprom.offset, 24u);
  EXPECT_FALSE(std::get<sim::LinkSwitch>(a[11]).on);
  EXPECT_EQ(std::get<RunPasses>(a[12]).count, 1);
}

TEST(StateFileTest, ReportsEveryBadAssignmentWithItsLine) {
  struct Case {
    std::string text, error;
  };
  for (const Case& c : std::vector<Case>{
           {"LCDOn=2", "s.state:1: LCDOn is 0 to 1"},
           {"\nPrep=5", "s.state:2: Prep is 0 to 4"},
           {"Fn1=x", "s.state:1: Fn1 is 0 to 1"},
           {"pass=0", "s.state:1: pass=N runs 1 to 100 passes"},
           {"pass=101", "s.state:1: pass=N runs 1 to 100 passes"},
           {"LCD1=\"open", "s.state:1: unterminated quoted text"},
           {"\n\nNOSUCH=1", "s.state:3: unknown field NOSUCH"},
           {"REZIM=256", "s.state:1: REZIM is a number from 0 to 255, not 256"},
           {"ZOSA=0~1/1s", "s.state:1: a state holds fixed values: a ramp has no meaning here"},
           {"EEPROM[75]=1", "s.state:1: EEPROM has bytes 0 to 74, not 75"},
           {"repeat", "s.state:1: expected NAME=VALUE, found \"repeat\""},
       }) {
    const auto parsed = parse_state(c.text, "s.state");
    // Exactly one error is expected, so a bad assignment must not set off follow-up errors from
    // the rest of its line.
    ASSERT_EQ(parsed.errors.size(), 1u) << c.text;
    EXPECT_EQ(parsed.errors[0], c.error) << c.text;
  }
}

TEST(StateFileTest, AnyTextParsesWithoutHarm) {
  // Random lines from the pieces a state is made of, and raw bytes: each either parses or is
  // reported, and whatever parses applies without writing outside a record.
  const std::vector<std::string> pieces = {
      "REZIM=", "EEPROM[", "]=",    "hex:",     "LCD1=\"",     "\"", "pass",
      "=",      " ",       "\n",    "#",        "0x",          "-",  "9",
      "74",     "LCDOn=",  "Prep=", "LINK=off", "ZOSA=1~2/1s", "\\x"};
  render::HeadlessTerminal terminal;
  ASSERT_TRUE(terminal.start());
  for (unsigned seed = 1; seed <= 200; ++seed) {
    // Each text has its own fixed seed, so a failing one can be built again without running those
    // before it.
    std::mt19937 random(seed);
    std::string text;
    for (int i = 0; i < 40; ++i) {
      // About one piece in four is a raw byte, which can also be a zero byte, a quote or a
      // newline; the rest come from the list, so that some lines get past the first checks.
      if (random() % 4 == 0) {
        text += static_cast<char>(random() % 256);
      } else {
        text += pieces[random() % pieces.size()];
      }
    }
    const auto parsed = parse_state(text, "r");
    // The actions are applied even when the same text also has errors. The terminal is not
    // restarted between texts, so their writes pile up over all 200.
    for (const auto& action : parsed.actions) {
      // Passes found in the texts are skipped here; the single pass after the loop draws from
      // whatever values have accumulated.
      if (!std::holds_alternative<RunPasses>(action)) terminal.apply(action);
    }
  }
  terminal.pass();
  ASSERT_TRUE(terminal.start());
}

// The tests read and write global terminal state, so each begins with start() to keep values from
// an earlier test out of its results.
class HeadlessTest : public ::testing::Test {
 protected:
  render::HeadlessTerminal terminal;
  void SetUp() override { ASSERT_TRUE(terminal.start()); }

  // Applies a state on top of what is already there, so several calls in one test build on each
  // other. A failed assertion here leaves only this helper, and the calling test goes on.
  void run(const std::string& state) {
    const auto parsed = parse_state(state, "t");
    ASSERT_TRUE(parsed.ok()) << parsed.errors.front();
    terminal.apply_all(parsed.actions);
  }
};

TEST_F(HeadlessTest, StartsLikeTheTerminal) {
  EXPECT_EQ(DATA3.REZIM, 0xFF);
  // Three values are dirtied, a terminal setting, a record field and a scroll position, to show
  // that a second start() resets them all and not only the first one does.
  LCDOn = 1;
  DATA3.REZIM = 3;
  PgmListCPos = 5;
  ASSERT_TRUE(terminal.start());
  EXPECT_EQ(LCDOn, 0);
  EXPECT_EQ(DATA3.REZIM, 0xFF);
  EXPECT_EQ(PgmListCPos, 0);
}

TEST_F(HeadlessTest, AStateKeepsTheLinkAliveUnlessItSaysOtherwise) {
  run("REZIM=33 PARAMETR=6 LCDOn=1 bflag=0xFF Fn2=1 Prep=3\npass");
  EXPECT_EQ(DATA3.REZIM, 33);
  EXPECT_EQ(LCDOn, 1);
  EXPECT_EQ(bflag.load(), 0xFF);
  EXPECT_EQ(Fn2.load(), 1);
  EXPECT_EQ(Prep, 3);
  EXPECT_EQ(ComErr.load(), 0);
  // The switch is applied before the pass on the same line, so this one pass is enough to raise
  // ComErr; the next run clears it in the same way.
  run("LINK=off pass");
  EXPECT_EQ(ComErr.load(), 1);
  run("LINK=on pass");
  EXPECT_EQ(ComErr.load(), 0);
}

TEST_F(HeadlessTest, PassesInTheFileGiveTheScrollPositionsAHistory) {
  // The pass between the two PROGRAM values matters: without it 17 would overwrite 32 before
  // anything was drawn, and the list would have no earlier position to scroll from.
  run("REZIM=3 PROGRAM=32\npass\nPROGRAM=17");
  terminal.passes(render::kSettlePasses);
  EXPECT_EQ(PgmListCPos, 10);
}

TEST_F(HeadlessTest, EachFrameOfAStreamIsDelivered) {
  data1 program{};
  program.FV = {0x00, 0x30, 0x39};
  data3 status{};
  status.REZIM = 33;
  data4 setup{};
  setup.THRDL[2] = 13;
  std::vector<u8> stream = {0x00, 0x55};  // noise before the first frame
  // Both frames carry the same status, but only the first has FV and only the second has THRDL.
  // Checking both fields shows that neither frame was dropped in favour of the other.
  for (const auto& frame : {frame_u(program, status), frame_w(setup, status)}) {
    stream.insert(stream.end(), frame.begin(), frame.end());
  }
  terminal.feed_frames(stream);
  EXPECT_EQ(DATA1.FV, program.FV);
  EXPECT_EQ(DATA4.THRDL[2], 13);
  EXPECT_EQ(DATA3.REZIM, 33);
  EXPECT_EQ(ComErr.load(), 0);
  // The two noise bytes ahead of the first frame must neither count as a frame nor cost the one
  // that follows.
  EXPECT_EQ(link_stats().frames_accepted, 2u);
}

TEST_F(HeadlessTest, AStreamWithoutAGoodFrameShowsTheLostLink) {
  const std::vector<u8> noise = {0xAA, 0x55, 0x02, 0x01};
  terminal.feed_frames(noise);
  terminal.pass();
  EXPECT_EQ(ComErr.load(), 1);
  // REZIM still holds its start value, so nothing of the rejected bytes reached the record.
  EXPECT_EQ(DATA3.REZIM, 0xFF);
}

TEST_F(HeadlessTest, PictureAndScreenshotOfTheVisiblePage) {
  run("REZIM=7");
  terminal.passes(1);
  const auto png = terminal.visible_page_png();
  // A PNG file begins with an eight-byte signature whose second byte is P, so a longer result
  // holds more than the signature and is long enough to index.
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png[1], 'P');
  const BmpFile bmp = terminal.screenshot_bmp();
  EXPECT_EQ(bmp[0], 'B');
  EXPECT_EQ(bmp[1], 'M');
}

}  // namespace
}  // namespace q47::test
