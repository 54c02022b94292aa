// The setup and parameter screens (A1, E1, B2, B6, B7, B10, B11, D2, D6, D7, D10), seen through
// the widget calls they make: soft-key lines, marked rows and values of the lists, hand wheels,
// the bar graph's blinking and the message box's code and argument.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "screens/screen.h"
#include "screens/test_support.h"

namespace q47::test {
namespace {

// Expected hand wheels as x, y and mode. The tables compare the whole vector of recorded wheels,
// so position, mode, number and drawing order must all match; an empty list asserts that no wheel
// was drawn.
constexpr RecordedWheel kXWheel{141, 63, 0};
constexpr RecordedWheel kZWheel{141, 153, 0};
constexpr RecordedWheel kListWheel{148, 16, 0};
constexpr RecordedWheel kOverrideWheel{141, 93, 0};

// Takes its wheel by value, so the shared mode 0 constants stay unchanged and a case can state
// just the mode it expects.
RecordedWheel with_mode(RecordedWheel w, std::uint8_t mode) {
  w.mode = mode;
  return w;
}

using SetupScreenTest = ScreenTest;

// TLAC 0x10 changes the wheel's mode for FV (mode 3) but not for DW3 (mode 0). A PARAMETR without
// a row, such as 13 or 40, still draws the list and wheel but offers no keys.
TEST_F(SetupScreenTest, B2OffersResetOnlyForFeedsAndDwells) {
  // Each case starts with REZIM, PARAMETR, AUT_STAV, TCH_STAV, TLAC and UVRATE in that order, and
  // omitted trailing fields are zero. {33, 6} therefore means mode 33 with parameter 6, which
  // marks row 4; the message argument repeats the marked row, 255 included.
  check({
      {{33, 6}, {keys({{2, "RES", "RIN"}, {3, "SET", "RIN"}}), {4}, {kListWheel}, {{0x11, 4}}}},
      {{33, 9}, {keys({{3, "SET", "FINC"}}), {7}, {kListWheel}, {{0x11, 7}}}},
      {{33, 14}, {keys({{3, "SET", "UVR"}}), {11}, {kListWheel}, {{0x11, 11}}}},
      {{33, 1, 0, 0, 0x10},
       {keys({{3, "SET", "FV"}}), {0}, {with_mode(kListWheel, 3)}, {{0x11, 0}}}},
      {{33, 12, 0, 0, 0x10},
       {keys({{2, "RES", "DW3"}, {3, "SET", "DW3"}}), {10}, {kListWheel}, {{0x11, 10}}}},
      {{33, 13}, {Keys{}, {kNoRow8}, {kListWheel}, {{0x11, kNoRow8}}}},
      {{33, 15}, {keys({{3, "SET", "FV"}}), {0}, {kListWheel}, {{0x11, 0}}}},
      {{33, 40}, {Keys{}, {kNoRow8}, {kListWheel}, {{0x11, kNoRow8}}}},
  });
}

// A nonzero AUT_STAV removes the soft keys while the row stays marked: {28, 3} and {28, 3, 2} both
// mark row 0, but only the first has keys. A PARAMETR without a row removes the keys as well, even
// when idle.
TEST_F(SetupScreenTest, B6AndB7OfferTheirKeysOnlyWhileNothingRuns) {
  check({
      {{28, 3},
       {keys({{2, "RES", "F"}, {3, "SET", "F"}, {4, "X/Z", ""}}), {0}, {kListWheel}, {{0x15, 0}}}},
      {{28, 3, 2}, {Keys{}, {0}, {kListWheel}, {{0x15, 0}}}},
      {{28, 4, 0, 0, 0x10},
       {keys({{2, "RES", "T"}, {3, "SET", "T"}, {4, "X/Z", ""}}), {1}, {kListWheel}, {{0x15, 1}}}},
      {{28, 15},
       {keys({{2, "RES", "F"}, {3, "SET", "F"}, {4, "X/Z", ""}}), {0}, {kListWheel}, {{0x15, 0}}}},
      {{28, 2}, {Keys{}, {kNoRow8}, {kListWheel}, {{0x15, kNoRow8}}}},
      {{31, 4, 0, 0, 0x10},
       {keys({{2, "RES", "INCR"}, {3, "SET", "INCR"}}),
        {1},
        {with_mode(kListWheel, 1)},
        {{0x16, 1}}}},
      {{31, 5, 1}, {Keys{}, {2}, {kListWheel}, {{0x16, 2}}}},
      {{31, 200}, {Keys{}, {kNoRow8}, {kListWheel}, {{0x16, kNoRow8}}}},
  });
}

// AUT_STAV 5 and TLAC 0x10 are set together in the first case, so one pass shows both that the
// keys remain and that the wheel keeps mode 0.
TEST_F(SetupScreenTest, B11OffersItsKeysEvenWhileRunningAndNeverAMultiplier) {
  check({
      {{38, 2, 5, 0, 0x10},
       {keys({{2, "RES", "NXD"}, {3, "SET", "NXD"}}), {2}, {kListWheel}, {{0x1A, 2}}}},
      {{38, 0}, {keys({{2, "RES", "ABI"}, {3, "SET", "ABI"}}), {0}, {kListWheel}, {{0x1A, 0}}}},
      {{38, 3}, {Keys{}, {kNoRow8}, {kListWheel}, {{0x1A, kNoRow8}}}},
  });
  // Three entries in three visible rows: the whole list fits without scrolling.
  show({38, 1});
  ASSERT_EQ(rec.lists.size(), 1u);
  EXPECT_EQ(rec.lists[0].n, 3);
  EXPECT_EQ(rec.lists[0].h, 3);
}

TEST_F(SetupScreenTest, B10MarksTheAssignedProgramWhileASlotIsChanged) {
  // The index is the slot and the value its program code. Slot 4 holds code 13, which the right
  // list shows in row 11, so code and row numbers must not be confused.
  DATA4.THRDL = {0, 1, 2, 3, 13, 10, 14, 11, 16, 255};
  const Keys pgm = keys({{2, "RES", "ALL"}, {3, "SET", "PGM"}});
  check({
      // Both lists always: the slots, and the programs that mark a slot's code while it changes.
      {{14, 4, 0, 0, 0x01}, {pgm, {4, 11}, {RecordedWheel{158, 64, 0}}, {{0x19, 4}}}},
      {{14, 4}, {pgm, {4, kNoRow8}, {RecordedWheel{8, 64, 0}}, {{0x19, 4}}}},
      {{14, 10, 0, 0, 0x10},
       {keys({{2, "RES", "ALL"}, {3, "SET", "TP"}}),
        {10, kNoRow8},
        {RecordedWheel{8, 64, 3}},
        {{0x19, 10}}}},
      {{14, 12, 0, 0, 0x11},
       {keys({{2, "RES", "ALL"}, {3, "SET", "SPE1"}}),
        {11, kNoRow8},
        {RecordedWheel{8, 64, 0}},
        {{0x19, 11}}}},
      {{14, 99, 0, 0, 0x11},
       {pgm, {kNoRow8, kNoRow8}, {RecordedWheel{8, 64, 0}}, {{0x19, kNoRow8}}}},
  });
  struct Choice {
    std::uint8_t slot, choice;
  };
  // Codes 13 and 10 have rows, 11, 16 and 255 none: the right list then marks nothing.
  for (const Choice& c : std::vector<Choice>{
           {4, 11}, {5, 10}, {6, 12}, {3, 3}, {7, kNoRow8}, {8, kNoRow8}, {9, kNoRow8}}) {
    // TLAC 0x01 is what makes the right list mark a row; without it that list is drawn unmarked,
    // as the second table case shows.
    show({14, c.slot, 0, 0, 0x01});
    // Must be fatal, because the next lines index the second list.
    ASSERT_EQ(rec.lists.size(), 2u);
    EXPECT_EQ(rec.lists[1].sel, c.choice) << "slot " << int{c.slot};
    EXPECT_EQ(rec.lists[1].x, 175);
    EXPECT_EQ(rec.lists[1].n, 13);
  }
  // These read the last pass of the loop, the one for slot 9. The left list shows every slot's
  // text whichever slot is selected, so slots 4 to 6 can still be checked here.
  EXPECT_EQ(rec.lists[0].values[4], "AB");
  EXPECT_EQ(rec.lists[0].values[5], "TP");
  EXPECT_EQ(rec.lists[0].values[6], "----");
}

// TLAC 0x08 switches to Z, moving the wheel from y 63 to 153 and dropping the GO TO and SET keys.
// TLAC 0x01 moves it to y 123. The empty row list means that no list is drawn at all, unlike
// {kNoRow8}, which expects a list with nothing marked.
TEST_F(SetupScreenTest, A1FollowsTheChosenAxis) {
  const Keys x_axis_a =
      keys({{1, kGoToText, "0"}, {2, "RES", "X"}, {3, "SET", "A"}, {4, "X/Z", ""}});
  check({
      {{0}, {x_axis_a, {}, {kXWheel}, {{0, 0}}}},
      {{0, 0, 0, 0, 0x10}, {x_axis_a, {}, {with_mode(kXWheel, 1)}, {{0, 0}}}},
      {{0, 0, 0, 0, 0x08}, {keys({{2, "RES", "Z"}, {4, "X/Z", ""}}), {}, {kZWheel}, {{0, 0}}}},
      {{0, 0, 0, 0, 0x28},
       {keys({{2, "RES", "Z"}, {4, "X/Z", ""}}), {}, {with_mode(kZWheel, 2)}, {{0, 0}}}},
      {{0, 0, 0, 0, 0x51},
       {keys({{1, kGoToText, "0"}, {2, "RES", "X"}, {3, "SET", "V"}, {4, "X/Z", ""}}),
        {},
        {RecordedWheel{141, 123, 3}},
        {{0, 0}}}},
      {{0, 0, 0, 0, 0x01}, {x_axis_a, {}, {RecordedWheel{141, 123, 0}}, {{0, 0}}}},
  });
}

// The two lines of key F<n> sit at 2 * (n - 1) and the index after it, so F3 is read from entries
// 4 and 5.
TEST_F(SetupScreenTest, A1DwellKeyWinsOverTheReferenceKey) {
  DATA6.ZPUVR = 1;
  show({0, 0, 0, 0, 0, 0x10});
  EXPECT_EQ(rec.softkeys[0][4], "SET");
  EXPECT_EQ(rec.softkeys[0][5], "T");
}

TEST_F(SetupScreenTest, E1AndD10) {
  check({
      {{1}, {keys({{1, kGoToText, "DIA"}, {2, "RES", "DIA"}}), {}, {}, {{0x40, 0}}}},
      {{1, 0, 0, 0, 0x08}, {keys({{1, kGoToText, "DIA"}, {2, "RES", "DIA"}}), {}, {}, {{0x40, 0}}}},
      {{16}, {Keys{}, {}, {}, {{0x39, 0}}}},
      {{16, 0, 0, 0, 0x28}, {Keys{}, {}, {with_mode(kZWheel, 2)}, {{0x39, 0}}}},
  });
  // The fixture sets a table travel before each test, so the missing bar graph comes from the
  // screen itself and not from a zero travel.
  show({16});
  EXPECT_TRUE(rec.bars.empty());
  show({1});
  ASSERT_EQ(rec.bars.size(), 1u);
}

// The idle keys and wheels depend on AUT_STAV being 0: in mode 32, TLAC 0x80 gives SET OFFS when
// idle, but GO TO WSP and no wheel at AUT_STAV 1. In mode 6, UVRATE 0x90 marks row 0 and adds the
// list wheel, after the axis wheel, only while running.
TEST_F(SetupScreenTest, RunningScreensOfferTheirIdleKeys) {
  const Keys go_to = keys({{1, kGoToText, "WSP"}, {4, "X/Z", ""}});
  check({
      {{32, 0, 0, 0, 0x80},
       {keys({{1, "SET", "OFFS"}, {4, "X/Z", ""}}), {kNoRow8}, {kOverrideWheel}, {{0x31, 0}}}},
      {{32, 0, 0, 0, 0x04}, {go_to, {kNoRow8}, {kOverrideWheel}, {{0x31, 0}}}},
      {{32, 0, 1, 0, 0x80}, {go_to, {kNoRow8}, {}, {{0x31, 0}}}},
      {{21, 0, 0, 0, 0x10},
       {keys({{1, "WSP", ""}, {2, "RES", "X"}, {4, "X/Z", ""}}),
        {kNoRow8},
        {with_mode(kXWheel, 1)},
        {{0x35, 0}}}},
      {{21, 0, 0, 0, 0x08},
       {keys({{1, "WSP", ""}, {2, "RES", "Z"}, {4, "X/Z", ""}}),
        {kNoRow8},
        {kZWheel},
        {{0x35, 0}}}},
      {{21, 0, 3}, {keys({{4, "X/Z", ""}}), {kNoRow8}, {}, {{0x35, 0}}}},
      {{6, 0, 0, 0, 0x28},
       {keys({{1, "WSP", ""}, {2, "RES", "Z"}, {4, "X/Z", ""}}),
        {kNoRow8},
        {with_mode(kZWheel, 2)},
        {{0x36, 0}}}},
      {{6, 0, 1, 0, 0x10, 0x90},
       {keys({{4, "X/Z", ""}}),
        {0},
        {with_mode(kXWheel, 1), with_mode(kListWheel, 1)},
        {{0x36, 0}}}},
      {{6, 0, 0, 0, 0, 0x90},
       {keys({{1, "WSP", ""}, {2, "RES", "X"}, {4, "X/Z", ""}}),
        {kNoRow8},
        {kXWheel},
        {{0x36, 0}}}},
  });
}

// A running phase: the marked row, the value that row shows and whether the position blinks.
struct Phase {
  Status st;
  std::uint8_t sel;
  std::string value;  // of the marked row ("" when none)
  bool blinks;
};

TEST_F(SetupScreenTest, RunningScreensMarkThePhaseAndShowTheRunningDwellCount) {
  // Stored dwells that differ from every TCH_STAV used below, so a row showing 2 or 9 can only
  // have taken the running count.
  DATA1.T1 = 50, DATA1.T2 = 51, DATA1.T3 = 52;
  // One word serves two readings: 0x0105 is 1 * 256 + 5 = 261 as a whole, and its low byte alone
  // is 5.
  put16(DATA1.F1, 0x0105);  // INCL = 5, F = 261
  // Read whole, 0x00FA is 250; its low byte 0xFA as a signed value is 250 - 256 = -6.
  put16(DATA1.F2, 0x00FA);  // INCR = -6
  const std::vector<Phase> phases = {
      {{32, 0, 3}, 4, "261", false},
      {{32, 0, 7}, 4, "261", false},
      {{32, 0, 6, 2}, 8, "2", false},
      {{32, 0, 9}, 6, "0", false},
      {{32, 0, 13, 9}, 10, "9", false},
      {{32, 0, 15}, kNoRow8, "", true},
      {{32, 0, 21}, 5, "250", false},
      {{32, 0, 22, 4}, 9, "4", false},
      {{32, 0, 8}, kNoRow8, "", false},
      {{21, 0, 4, 2}, 1, "2", false},
      {{21, 0, 5, 2}, kNoRow8, "", false},
      {{6, 0, 4, 7}, 2, "7", false},
      {{6, 0, 4, 7, 0, 0x80}, 0, "5", false},
      {{6, 0, 2, 7, 0, 0x10}, 1, "-6", false},
      {{6, 0, 0, 7, 0, 0x80}, kNoRow8, "", false},
  };
  for (const Phase& p : phases) {
    show(p.st);
    const std::string what = describe(p.st);
    ASSERT_EQ(rec.lists.size(), 1u) << what;
    EXPECT_EQ(rec.lists[0].sel, p.sel) << what;
    EXPECT_EQ(rec.lists[0].hlt, Highlight::kYellow) << what;
    // With no marked row, sel is 255 and would index past the end of the values.
    if (p.sel != kNoRow8) {
      EXPECT_EQ(rec.lists[0].values[p.sel], p.value) << what;
    }
    ASSERT_EQ(rec.bars.size(), 1u) << what;
    // Only bit 0x80 of the marker's status is compared; its other bits are left unchecked.
    EXPECT_EQ((rec.bars[0].sts & 0x80) != 0, p.blinks) << what;
  }
  // D7 in its dwell phase marks INCL while UVRATE says so, yet DW= shows the running count.
  show({6, 0, 4, 3, 0, 0x80});
  EXPECT_EQ(rec.lists[0].sel, 0);
  EXPECT_EQ(rec.lists[0].values[2], "3");
  // The pass writes the running count into the record itself, replacing the stored dwell, so a
  // test must not expect T1 to keep its earlier value after drawing this phase.
  EXPECT_EQ(DATA1.T1, 3);
}

// h is the number of visible rows and n the number of entries. They differ only for mode 14, whose
// left list shows 9 of its 12 slots at a time.
TEST_F(SetupScreenTest, ListsStandWhereTheLayoutPutsThem) {
  struct Where {
    std::uint8_t rezim;
    std::uint16_t x;
    std::uint8_t y;
    std::uint16_t w;
    std::uint8_t h, n;
  };
  for (const Where& w : std::vector<Where>{{33, 165, 15, 91, 12, 12},
                                           {32, 165, 15, 91, 12, 12},
                                           {28, 165, 15, 91, 2, 2},
                                           {21, 165, 15, 91, 2, 2},
                                           {31, 165, 15, 91, 3, 3},
                                           {6, 165, 15, 91, 3, 3},
                                           {38, 165, 15, 91, 3, 3},
                                           {14, 25, 63, 116, 9, 12}}) {
    show({w.rezim});
    ASSERT_FALSE(rec.lists.empty()) << int{w.rezim};
    const RecordedList& l = rec.lists[0];
    EXPECT_EQ(l.x, w.x) << int{w.rezim};
    EXPECT_EQ(l.y, w.y) << int{w.rezim};
    EXPECT_EQ(l.w, w.w) << int{w.rezim};
    EXPECT_EQ(l.h, w.h) << int{w.rezim};
    EXPECT_EQ(l.n, w.n) << int{w.rezim};
    // The list's sunken frame: dark grey outer top-left corner.
    EXPECT_EQ(vpixel(w.x, w.y), 1) << int{w.rezim};
  }
}

TEST_F(SetupScreenTest, TitlesAndPictograms) {
  struct Title {
    std::uint8_t rezim;
    std::string label, icon;  // icon "" for none
  };
  // show() does not touch PROGRAM, so this value holds for every title below.
  DATA3.PROGRAM = 4;
  for (const Title& t : std::vector<Title>{
           {0, "\x81\x01", ""},
           {1, "\x44\x7F\x41", "\x36"},
           {33, "A4", "\x31\x32\x15\x22\x23"},
           {32, "A4", "\x31\x32\x15\x24\x25"},
           {28, "P", "\x30\x15\x22\x23"},
           {21, "P", "\x30\x15\x24\x25"},
           {31, "A", "\x31\x32\x15\x22\x23"},
           {6, "A", "\x31\x32\x15\x24\x25"},
           {14, "G", "\x37\x38\x15\x22\x23"},
           {16, "G", "\x37\x38\x15\x24\x25"},
           {38, "\x44\x7F\x41", "\x36\x15\x22\x23"},
       }) {
    show({t.rezim});
    ASSERT_EQ(rec.labels.size(), 1u) << int{t.rezim};
    EXPECT_EQ(rec.labels[0], t.label) << int{t.rezim};
    std::string icon;
    // The pictogram is recognised by its position and font alone. If none is drawn there, icon
    // stays empty, which is what the "" entries expect.
    for (const RecordedText& text : rec.texts) {
      if (text.x == 65 && text.y == 20 && text.font == 3) icon = text.text;
    }
    EXPECT_EQ(icon, t.icon) << int{t.rezim};
  }
}

}  // namespace
}  // namespace q47::test
