// The grinding-cycle screens P (B1, D1), W (B5, D5) and the touch cycle (B3, B4, D3, D4), seen
// through the widget calls they make: soft-key lines, marked row and scroll position of the
// list, hand wheel, bar-graph status and the message box's code and argument.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/terminal_state.h"
#include "link/receiver.h"
#include "screens/prmtables.h"
#include "screens/screen.h"
#include "screens/test_support.h"
#include "widgets/indicators.h"

namespace q47::test {
namespace {

// The base set-up runs first and PROGRAM is set after it. The 3 is the digit expected in titles
// such as P3, and a test that resets the terminal state has to set it again.
class CycleScreenTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    DATA3.PROGRAM = 3;
  }
};

// The values are x, y and mode. Flag 0x08 in a status moves the wheel from the list position to
// the Z position.
constexpr RecordedWheel kListWheel{148, 16, 0};
constexpr RecordedWheel kZWheel{141, 153, 0};

// Each row pairs a status with the expected keys, marked row, wheel and message. Rows are numbered
// without the indexes that have none: parameter 4 is row 3, 6 is row 4 because 5 is skipped, and
// 10 is row 7 because 9 is skipped too. The message argument repeats the row. With 0x10 the wheel
// mode depends on the parameter, 3 for FV, 1 for X0 and 0 for T1, while at the Z position 0x10
// gives mode 0 and 0x20 gives mode 2.
TEST_F(CycleScreenTest, B1LabelsTheKeysAfterTheSelectedParameter) {
  const Keys only_xz = keys({{4, "X/Z", ""}});
  check({
      // Indexes without a row: no mark, no SET, help box without help.
      {{26, 0}, {only_xz, {kNoRow8}, {kListWheel}, {{0x10, kNoRow8}}}},
      {{26, 5}, {only_xz, {kNoRow8}, {kListWheel}, {{0x10, kNoRow8}}}},
      {{26, 9}, {only_xz, {kNoRow8}, {kListWheel}, {{0x10, kNoRow8}}}},
      {{26, 13}, {only_xz, {kNoRow8}, {kListWheel}, {{0x10, kNoRow8}}}},
      {{26, 15}, {only_xz, {kNoRow8}, {kListWheel}, {{0x10, kNoRow8}}}},
      {{26, 23}, {only_xz, {kNoRow8}, {kListWheel}, {{0x10, kNoRow8}}}},
      {{26, 200}, {only_xz, {kNoRow8}, {kListWheel}, {{0x10, kNoRow8}}}},
      {{26, 1}, {keys({{3, "SET", "FV"}, {4, "X/Z", ""}}), {0}, {kListWheel}, {{0x10, 0}}}},
      {{26, 4}, {keys({{3, "SET", "X2"}, {4, "X/Z", ""}}), {3}, {kListWheel}, {{0x10, 3}}}},
      {{26, 6},
       {keys({{2, "RES", "F1"}, {3, "SET", "F1"}, {4, "X/Z", ""}}),
        {4},
        {kListWheel},
        {{0x10, 4}}}},
      {{26, 12},
       {keys({{2, "RES", "T3"}, {3, "SET", "T3"}, {4, "X/Z", ""}}),
        {9},
        {kListWheel},
        {{0x10, 9}}}},
      {{26, 16},
       {keys({{2, "100%", "Oz1"}, {3, "SET", "Oz1"}, {4, "X/Z", ""}}),
        {10},
        {kListWheel},
        {{0x10, 10}}}},
      {{26, 21},
       {keys({{2, "100%", "Oo3"}, {3, "SET", "Oo3"}, {4, "X/Z", ""}}),
        {15},
        {kListWheel},
        {{0x10, 15}}}},
      {{26, 22},
       {keys({{2, "RES", "ZOFF"}, {3, "SET", "ZOFF"}, {4, "X/Z", ""}}),
        {16},
        {kListWheel},
        {{0x10, 16}}}},
      // The multiplier legend of the selected parameter, or the Z hand wheel.
      {{26, 1, 0, 0, 0x10},
       {keys({{3, "SET", "FV"}, {4, "X/Z", ""}}), {0}, {RecordedWheel{148, 16, 3}}, {{0x10, 0}}}},
      {{26, 2, 0, 0, 0x10},
       {keys({{3, "SET", "X0"}, {4, "X/Z", ""}}), {1}, {RecordedWheel{148, 16, 1}}, {{0x10, 1}}}},
      {{26, 10, 0, 0, 0x10},
       {keys({{2, "RES", "T1"}, {3, "SET", "T1"}, {4, "X/Z", ""}}),
        {7},
        {kListWheel},
        {{0x10, 7}}}},
      {{26, 1, 0, 0, 0x18},
       {keys({{3, "SET", "FV"}, {4, "X/Z", ""}}), {0}, {kZWheel}, {{0x10, 0}}}},
      {{26, 1, 0, 0, 0x28},
       {keys({{3, "SET", "FV"}, {4, "X/Z", ""}}), {0}, {RecordedWheel{141, 153, 2}}, {{0x10, 0}}}},
  });
}

TEST_F(CycleScreenTest, B1HighlightsAValueBeingChangedAndScrollsToTheLastRows) {
  // Flag 0x01 alone turns the highlight yellow; the second show, without it, is back to light
  // blue.
  show({26, 22, 0, 0, 0x01});
  ASSERT_EQ(rec.lists.size(), 1u);
  EXPECT_EQ(rec.lists[0].hlt, Highlight::kYellow);
  EXPECT_EQ(rec.lists[0].pos, 4);  // 17 rows in 13: ZOFF is the last visible one
  EXPECT_EQ(B1Pos, 4);
  // B1 and D1 keep separate scroll positions, so scrolling one must leave the other alone.
  EXPECT_EQ(D1Pos, 0);
  show({26, 2, 0, 0, 0});
  EXPECT_EQ(rec.lists[0].hlt, Highlight::kLightBlue);
  // The list was at position 4, which hides rows 0 to 3. Parameter 2 is row 1, so it scrolls back
  // just far enough to put that row on top, not all the way to 0.
  EXPECT_EQ(B1Pos, 1);
}

// The third status value is the phase and picks the row through a table of its own, not in rising
// order: 2, 4 and 7 mark rows 4, 5 and 6, while 3 marks row 7. Both 10 and 20 mark row 16, and
// phases without a row, such as 5 or 255, leave the list unmarked.
TEST_F(CycleScreenTest, D1MarksTheRunningPhase) {
  // Key 1 leads to WSP unless flag 0x80 is set in phase 0, when it offers the offset instead. Flag
  // 0x04 brings up the offset wheel but leaves the key as it is, and 0x08 replaces that wheel with
  // the Z one.
  const Keys run = keys({{1, kGoToText, "WSP"}, {4, "X/Z", ""}});
  const RecordedMsg box{0x30, 0};
  check({
      {{27, 0, 1}, {run, {kNoRow8}, {}, {box}}},
      {{27, 0, 2}, {run, {4}, {}, {box}}},
      {{27, 0, 3}, {run, {7}, {}, {box}}},
      {{27, 0, 4}, {run, {5}, {}, {box}}},
      {{27, 0, 5}, {run, {kNoRow8}, {}, {box}}},
      {{27, 0, 6}, {run, {8}, {}, {box}}},
      {{27, 0, 7}, {run, {6}, {}, {box}}},
      {{27, 0, 8}, {run, {9}, {}, {box}}},
      {{27, 0, 10}, {run, {16}, {}, {box}}},
      {{27, 0, 20}, {run, {16}, {}, {box}}},
      {{27, 0, 12}, {run, {0}, {}, {box}}},
      {{27, 0, 13}, {run, {kNoRow8}, {}, {box}}},
      {{27, 0, 14}, {run, {kNoRow8}, {}, {box}}},
      {{27, 0, 255}, {run, {kNoRow8}, {}, {box}}},
      // The offset adjustment, offered only while nothing runs.
      {{27, 0, 0, 0, 0x80},
       {keys({{1, "SET", "OFFS"}, {4, "X/Z", ""}}), {kNoRow8}, {RecordedWheel{141, 93, 0}}, {box}}},
      {{27, 0, 1, 0, 0x80}, {run, {kNoRow8}, {}, {box}}},
      {{27, 0, 0, 0, 0x04}, {run, {kNoRow8}, {RecordedWheel{141, 93, 0}}, {box}}},
      {{27, 0, 0, 0, 0x88},
       {keys({{1, "SET", "OFFS"}, {4, "X/Z", ""}}), {kNoRow8}, {kZWheel}, {box}}},
      {{27, 0, 3, 0, 0x28}, {run, {7}, {RecordedWheel{141, 153, 2}}, {box}}},
  });
}

TEST_F(CycleScreenTest, D1ShowsTheRunningDwellCountInsteadOfTheProgrammedOne) {
  struct Dwell {
    std::uint8_t aut_stav;
    std::uint8_t row;
    u8 data1::*field;
  };
  // Ties each dwell phase to its list row and to the record field that holds its count: phase 3 to
  // row 7 and T1, 6 to row 8 and T2, 8 to row 9 and T3.
  for (const Dwell d :
       {Dwell{3, 7, &data1::T1}, Dwell{6, 8, &data1::T2}, Dwell{8, 9, &data1::T3}}) {
    // The show below overwrites a dwell count in DATA1, so each case starts from a clean state;
    // the reset also takes PROGRAM with it, hence the next line.
    reset_terminal_state();
    DATA3.PROGRAM = 3;
    DATA1.T1 = DATA1.T2 = DATA1.T3 = 40;
    // The fourth status value, 7, is the running count, chosen to differ from the programmed 40.
    show({27, 0, d.aut_stav, 7, 0});
    ASSERT_EQ(rec.lists.size(), 1u);
    EXPECT_EQ(rec.lists[0].sel, d.row);
    EXPECT_EQ(rec.lists[0].values[d.row], "7") << "AUT_STAV " << int{d.aut_stav};
    // Drawing the screen writes the running count into the record itself, so the programmed value
    // is gone from DATA1 afterwards.
    EXPECT_EQ(DATA1.*d.field, 7);
    // The other two dwell counts stay as sent.
    EXPECT_EQ(DATA1.T1 + DATA1.T2 + DATA1.T3, 40 + 40 + 7);
  }
}

TEST_F(CycleScreenTest, D1BarGraphBlinksWhileRunningAndShowsZeroDwellsOtherwise) {
  put24(DATA3.LKON, 233000);
  DATA6.ZPUVR = 1;
  struct BarCase {
    std::uint8_t aut_stav;
    bool blinks;
    std::size_t dwell_windows;
  };
  // Only phases 13 and 14 blink, and they show no dwell windows; 15 is the neighbour just past
  // them and behaves like 0 and 2.
  for (const BarCase c : {BarCase{0, false, 2}, BarCase{2, false, 2}, BarCase{13, true, 0},
                          BarCase{14, true, 0}, BarCase{15, false, 2}}) {
    show({27, 0, c.aut_stav, 0, 0x01, 0x90});
    ASSERT_EQ(rec.bars.size(), 1u);
    EXPECT_EQ((rec.bars[0].sts & 0x80) != 0, c.blinks) << int{c.aut_stav};
    // Two small windows come before the dwell ones and are taken off the count. The subtraction is
    // unsigned, so fewer than two would wrap to a huge number and fail the check.
    EXPECT_EQ(rec.small.size() - 2, c.dwell_windows) << int{c.aut_stav};  // after override, offset
    // The dwell times claim F3.
    EXPECT_EQ(rec.softkeys[0][4], "SET");
    // Each key has two text lines in the recording, so key 3 takes entries 4 and 5.
    EXPECT_EQ(rec.softkeys[0][5], "T");
  }
}

// A nonzero third status value removes all the soft keys but keeps the mark on row 0. Parameter 0
// and those above 1 lose both the mark and the keys.
TEST_F(CycleScreenTest, B5MarksOnlyTheFeedRow) {
  const Keys fv = keys({{2, "RES", "FV"}, {3, "SET", "FV"}, {4, "X/Z", ""}});
  check({
      {{35, 1}, {fv, {0}, {kListWheel}, {{0x23, 0}}}},
      {{35, 1, 0, 0, 0x10}, {fv, {0}, {RecordedWheel{148, 16, 3}}, {{0x23, 0}}}},
      {{35, 1, 1}, {Keys{}, {0}, {kListWheel}, {{0x23, 0}}}},
      {{35, 0}, {Keys{}, {kNoRow8}, {kListWheel}, {{0x23, kNoRow8}}}},
      // Entries beyond the two of the table: no mark, whatever the touch step.
      {{35, 2}, {Keys{}, {kNoRow8}, {kListWheel}, {{0x23, kNoRow8}}}},
      {{35, 3, 0, 0}, {Keys{}, {kNoRow8}, {kListWheel}, {{0x23, kNoRow8}}}},
      {{35, 7, 0, 5}, {Keys{}, {kNoRow8}, {kListWheel}, {{0x23, kNoRow8}}}},
      {{35, 3, 0, 254}, {Keys{}, {kNoRow8}, {kListWheel}, {{0x23, kNoRow8}}}},
      {{35, 3, 0, 255}, {Keys{}, {kNoRow8}, {kListWheel}, {{0x23, kNoRow8}}}},
      // The Z axis plays no part here.
      {{35, 1, 0, 0, 0x08}, {fv, {0}, {kListWheel}, {{0x23, 0}}}},
  });
  show({35, 1});
  EXPECT_EQ(rec.lists[0].n, 20);
  EXPECT_EQ(rec.lists[0].h, 12);
}

TEST_F(CycleScreenTest, B5ShowsNoValueLeftByAnotherScreen) {
  show({26});  // B1 fills the shared value slots of its own rows
  // Proves that B1 really filled slot 3; without this, the empty slots checked below could simply
  // never have been written.
  ASSERT_NE(PrmV[3][0], '\0');
  show({35, 1});
  for (std::size_t row = 1; row < 20; ++row) EXPECT_EQ(PrmV[row][0], '\0') << "row " << row;
  EXPECT_NE(PrmV[0][0], '\0');  // "FV=" keeps its value
}

TEST_F(CycleScreenTest, D5HasNoListNoHandWheelAndNoMessage) {
  // An error number and a link error are both set, so the empty message list expected below shows
  // that D5 stays silent even when there is something to report.
  DATA3.ERROD = 5;
  ComErr.store(1);
  check({
      {{34, 1}, {keys({{4, "X/Z", ""}}), {}, {}, {}}},
      {{34, 0, 0, 0, 0x18}, {keys({{4, "X/Z", ""}}), {}, {}, {}}},
  });
  ASSERT_EQ(rec.labels.size(), 1u);
  EXPECT_EQ(rec.labels[0], "W3");
}

// The fourth status value is the touch step. Steps 0, 1 and 4 offer Start, Wait and End, step 3
// offers a reset, and steps 2 and 5 leave only X/Z. At step 3 flag 0x08 switches both the reset
// and the wheel from X to Z; at step 0 it brings up the Z wheel without changing the keys.
TEST_F(CycleScreenTest, B3FollowsTheTouchSteps) {
  const RecordedMsg plain{0, 0};
  // The teaching message belongs to steps 3 and 4 only; the other steps show the plain one.
  const RecordedMsg teaching{200, 122};
  check({
      {{4, 0, 0, 0}, {keys({{2, "Start", "tch"}, {4, "X/Z", ""}}), {2}, {}, {plain}}},
      {{4, 0, 0, 1}, {keys({{2, "Wait", "tch"}, {4, "X/Z", ""}}), {}, {}, {plain}}},
      {{4, 0, 0, 2}, {keys({{4, "X/Z", ""}}), {}, {}, {plain}}},
      {{4, 0, 0, 3},
       {keys({{2, "RES", "X"}, {4, "X/Z", ""}}), {}, {RecordedWheel{141, 63, 0}}, {teaching}}},
      {{4, 0, 0, 3, 0x10},
       {keys({{2, "RES", "X"}, {4, "X/Z", ""}}), {}, {RecordedWheel{141, 63, 1}}, {teaching}}},
      {{4, 0, 0, 3, 0x08}, {keys({{2, "RES", "Z"}, {4, "X/Z", ""}}), {}, {kZWheel}, {teaching}}},
      {{4, 0, 0, 4}, {keys({{2, "End", "tch"}, {4, "X/Z", ""}}), {}, {}, {teaching}}},
      {{4, 0, 0, 5}, {keys({{4, "X/Z", ""}}), {}, {}, {plain}}},
      {{4, 0, 0, 0, 0x28},
       {keys({{2, "Start", "tch"}, {4, "X/Z", ""}}), {2}, {RecordedWheel{141, 153, 2}}, {plain}}},
  });
}

// At step 3 B3 shows an X wheel, but here there is none. Flag 0x08 still brings up the Z wheel,
// yet the reset key keeps X instead of following the axis.
TEST_F(CycleScreenTest, B4OffersOnlyTheXResetAndTheZHandWheel) {
  const RecordedMsg teaching{200, 122};
  check({
      {{10, 0, 0, 0}, {keys({{2, "Start", "tch"}, {4, "X/Z", ""}}), {2}, {}, {{0, 0}}}},
      {{10, 0, 0, 3}, {keys({{2, "RES", "X"}, {4, "X/Z", ""}}), {}, {}, {teaching}}},
      {{10, 0, 0, 3, 0x18}, {keys({{2, "RES", "X"}, {4, "X/Z", ""}}), {}, {kZWheel}, {teaching}}},
      {{10, 0, 0, 4}, {keys({{2, "End", "tch"}, {4, "X/Z", ""}}), {}, {}, {teaching}}},
  });
}

// Both screens must behave alike. SET ADJ needs flag 0x80 and a third status value of 0; with 3
// the key stays on WSP. Flag 0x10 without 0x08 shows no wheel.
TEST_F(CycleScreenTest, D3AndD4OfferTheAdjustmentWhileIdle) {
  for (const std::uint8_t rezim : {2, 9}) {
    const Keys run = keys({{1, kGoToText, "WSP"}, {4, "X/Z", ""}});
    check({
        {{rezim, 0, 0}, {run, {2}, {}, {{0, 0}}}},
        {{rezim, 0, 0, 0, 0x80}, {keys({{1, "SET", "ADJ"}, {4, "X/Z", ""}}), {2}, {}, {{0, 0}}}},
        {{rezim, 0, 3, 0, 0x80}, {run, {2}, {}, {{0, 0}}}},
        {{rezim, 0, 3, 0, 0x08}, {run, {2}, {kZWheel}, {{0, 0}}}},
        {{rezim, 0, 3, 0, 0x10}, {run, {2}, {}, {{0, 0}}}},
    });
  }
}

TEST_F(CycleScreenTest, TitlesAndPictograms) {
  struct Title {
    std::uint8_t rezim;
    std::string label, icon;
  };
  // The label cannot tell a B screen from its D partner, since 26 and 27 both show P3, so the
  // pictogram is checked as well.
  for (const Title& t :
       {Title{26, "P3", "\x30\x15\x22\x23"}, Title{27, "P3", "\x30\x15\x24\x25"},
        Title{35, "W3", "\x31\x32\x15\x22\x23"}, Title{34, "W3", "\x31\x32\x15\x24\x25"},
        Title{4, "#3", "\x30\x15\x22\x23"}, Title{10, "#3", "\x31\x32\x15\x22\x23"},
        Title{2, "#3", "\x30\x15\x24\x25"}, Title{9, "#3", "\x31\x32\x15\x24\x25"}}) {
    show({t.rezim});
    ASSERT_EQ(rec.labels.size(), 1u);
    EXPECT_EQ(rec.labels[0], t.label) << int{t.rezim};
    ASSERT_FALSE(rec.texts.empty());
    // The pictogram has to be the first text drawn, because only entry 0 is compared.
    EXPECT_EQ(rec.texts[0].text, t.icon) << int{t.rezim};
    EXPECT_EQ(rec.texts[0].x, 65);
    EXPECT_EQ(rec.texts[0].y, 20);
    EXPECT_EQ(rec.texts[0].font, 3);
  }
}

TEST_F(CycleScreenTest, ListsStandAtTheRightOfTheScreen) {
  // Each list's window: white field from (166, 16); the first label at (170, 17).
  for (const std::uint8_t rezim : {26, 27, 35, 4, 2}) {
    show({rezim, 1});
    EXPECT_EQ(vpixel(165, 15), 1) << int{rezim};   // outer bevel, dark grey
    EXPECT_EQ(vpixel(166, 16), 0) << int{rezim};   // inner bevel, black
    EXPECT_EQ(vpixel(256, 15), 1) << int{rezim};   // right end of the top edge
    EXPECT_EQ(vpixel(257, 15), 14) << int{rezim};  // background beyond it
    ASSERT_EQ(rec.lists.size(), 1u);
    EXPECT_EQ(rec.lists[0].x, 165);
    EXPECT_EQ(rec.lists[0].y, 15);
    // The right edge is x plus w, 165 + 91 = 256, and is itself part of the frame: pixel 256 still
    // has the bevel colour and 257 is background.
    EXPECT_EQ(rec.lists[0].w, 91);
  }
}

TEST_F(CycleScreenTest, HandWheelsStandAtTheirPositions) {
  struct WheelCase {
    Status st;
    int x, y, mode;
  };
  // The strip between the axis column and the list holds only the hand wheel.
  for (const WheelCase& c :
       {WheelCase{{26, 1, 0, 0, 0x10}, 148, 16, 3}, WheelCase{{26, 1, 0, 0, 0x28}, 141, 153, 2},
        WheelCase{{4, 0, 0, 3, 0x10}, 141, 63, 1}, WheelCase{{27, 0, 0, 0, 0x80}, 141, 93, 0}}) {
    show(c.st);
    // Must be taken before the background is redrawn, because the reference wheel is drawn on the
    // same screen.
    const Picture got = snapshot();
    // Clears the screen so that the second picture holds nothing but the wheel drawn by the direct
    // call.
    ScrBkgr();
    HandWheel(static_cast<std::uint16_t>(c.x), static_cast<std::uint8_t>(c.y),
              static_cast<std::uint8_t>(c.mode));
    const Picture want = snapshot();
    for (int y = 10; y < 184; ++y) {
      // The strip ends at x = 163, short of the list's frame at 165, so the list, missing from the
      // reference picture, cannot cause a difference.
      for (int x = 139; x < 164; ++x) {
        // Stops at the first differing pixel, which the message locates, instead of reporting
        // every one in the strip.
        ASSERT_EQ(got[y * kWidth + x], want[y * kWidth + x])
            << describe(c.st) << " at " << x << ", " << y;
      }
    }
  }
}

}  // namespace
}  // namespace q47::test
