// The axis column, the dwell-time soft key and the Z bar graph with its dwell windows, seen
// through the windows and markers they hand to the widgets.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "screens/disp.h"
#include "screens/test_support.h"
#include "widgets/grutil.h"

namespace q47::test {
namespace {

// Writes raw values into the shared controller blocks DATA1, DATA3 and DATA6, calls DispXAZ,
// DispTlacT or DispZBarGraph, and compares what reaches rec, or the drawn pixels, with literal
// expectations. rec grows from call to call, so a test either clears it between passes or counts
// on: DispXAZ adds three large windows, which puts the second pass at large[3]. X and Btns also
// outlive a call, and some tests depend on that, so the order of the steps inside them matters.
class DisplaysTest : public ScreenTest {};

// A plain text in the compact number glyphs: digits, minus and point moved by 0x80.
std::string compact(const std::string& plain) {
  std::string out;
  for (const char c : plain) {
    // The point and minus move too: '-' 0x2D becomes 0xAD and '.' 0x2E becomes 0xAE. Other
    // characters pass through unchanged.
    const bool number = (c >= '0' && c <= '9') || c == '-' || c == '.';
    out += number ? static_cast<char>(static_cast<unsigned char>(c) + 0x80) : c;
  }
  return out;
}

// While bit 0x01 of HYDR is set, the X window repeats the last value taken over, which is 0 at the
// start although XOSA already holds 5000. Bit 0x02 alone does not hold the value. With 0x03 the
// hold wins, so -7000 appears only after bit 0x01 is cleared. The four passes build on each other
// and rec is not cleared, hence the indexes 0, 3, 6 and 9.
TEST_F(DisplaysTest, XWindowKeepsThePositionReadBeforeTheHoldBit) {
  DATA3.HYDR = 0x01;
  put24(DATA3.XOSA, 5000);
  DispXAZ(0);
  ASSERT_EQ(rec.large.size(), 3u);
  EXPECT_EQ(rec.large[0], (RecordedWindow{8, 62, "\xD8\xE0", compact("0.000")}));
  DATA3.HYDR = 0x00;
  DispXAZ(0);
  EXPECT_EQ(rec.large[3].value, compact("5.000"));
  DATA3.HYDR = 0x03;
  put24(DATA3.XOSA, -7000);
  DispXAZ(0);
  EXPECT_EQ(rec.large[6].value, compact("5.000"));
  DATA3.HYDR = 0x02;
  DispXAZ(0);
  EXPECT_EQ(rec.large[9].value, compact("-7.000"));
  EXPECT_EQ(X, -7000);
}

// Bit 0x01 takes precedence over 0x02: values 1 and 3 both end the label in E0, 2 ends it in BD
// and 0 in BE. 0xFC proves that the upper six bits are ignored. TLAC bit 0x40 changes only the
// first glyph of the second window, from C1 to D6, and the last window keeps its label throughout.
TEST_F(DisplaysTest, LabelsFollowTheTwoLowBitsOfHydr) {
  struct Case {
    u8 hydr, tlac;
    std::string x, third;
  };
  for (const Case& c :
       {Case{0, 0, "\xD8\xBE", "\xC1\xBE"}, Case{1, 0, "\xD8\xE0", "\xC1\xE0"},
        Case{2, 0, "\xD8\xBD", "\xC1\xBD"}, Case{3, 0, "\xD8\xE0", "\xC1\xE0"},
        Case{0xFC, 0, "\xD8\xBE", "\xC1\xBE"}, Case{0, 0x40, "\xD8\xBE", "\xD6\xBE"},
        Case{2, 0x40, "\xD8\xBD", "\xD6\xBD"}}) {
    rec.clear();
    DATA3.HYDR = c.hydr;
    DATA3.TLAC = c.tlac;
    DispXAZ(0);
    ASSERT_EQ(rec.large.size(), 3u);
    EXPECT_EQ(rec.large[0].label, c.x) << int{c.hydr};
    EXPECT_EQ(rec.large[1].label, c.third) << int{c.hydr};
    EXPECT_EQ(rec.large[2].label, "\xDA\xBD");
  }
}

// The second recorded window shows XOSX minus XABS, 1000 - 250 = 750, or XOSX minus VABS once TLAC
// has bit 0x40.
TEST_F(DisplaysTest, ThirdWindowShowsTheDistanceFromTheChosenReference) {
  put24(DATA3.XOSX, 1000);
  put24(DATA3.XABS, 250);
  put24(DATA3.VABS, -8388608);
  put24(DATA3.ZOSA, -1234);
  DispXAZ(0);
  EXPECT_EQ(rec.large[1], (RecordedWindow{8, 122, "\xC1\xBE", compact("0.750")}));
  EXPECT_EQ(rec.large[2], (RecordedWindow{8, 152, "\xDA\xBD", compact("-1.234")}));
  DATA3.TLAC = 0x40;
  DispXAZ(0);
  // 1000 - (-8388608) = 8389608 no longer fits in signed 24 bits, so the difference must be formed
  // in a wider type. Index 4 is the second window of the second pass.
  EXPECT_EQ(rec.large[4], (RecordedWindow{8, 122, "\xD6\xBE", compact("8389.608")}));
}

// The override and offset windows show plain integers with a unit glyph, while the axis values are
// in thousandths. kVariable adds no window: it puts VAR, without a label, where X stood, so the
// count stays at three.
TEST_F(DisplaysTest, ModeChoosesTheOptionalWindows) {
  DATA3.OVRD = 100;
  put24(DATA1.OFFS, -12);
  put24(DATA3.VAR, 25500);
  put24(DATA3.XOSA, 1);
  DispXAZ(xaz::kOverride | xaz::kOffset);
  ASSERT_EQ(rec.small.size(), 2u);
  EXPECT_EQ(rec.small[0], (RecordedWindow{8, 100, "Override", compact("100") + "\xA5"}));
  EXPECT_EQ(rec.small[1], (RecordedWindow{88, 100, "Offset", compact("-12") + "\xA6"}));
  EXPECT_EQ(rec.large[0].value, compact("0.001"));
  rec.clear();
  DispXAZ(xaz::kVariable);
  EXPECT_TRUE(rec.small.empty());
  EXPECT_EQ(rec.large[0], (RecordedWindow{8, 62, "", compact("25.500")}));
  EXPECT_EQ(rec.large.size(), 3u);
}

// The key needs ZPUVR equal to 1 and at least one of the UVRATE bits 0x10 and 0x80. 0x6F sets all
// the other bits and must not bring it up. Without the key DispTlacT must leave the table alone,
// which the "own" text in slot 4 checks.
TEST_F(DisplaysTest, DwellKeyOnlyWhileTheControllerUsesDwellTimes) {
  struct Case {
    u8 zpuvr, uvrate;
    bool key;
  };
  for (const Case c : {Case{1, 0x10, true}, Case{1, 0x80, true}, Case{1, 0x90, true},
                       Case{1, 0x6F, false}, Case{0, 0x90, false}, Case{2, 0x90, false}}) {
    clear_buttons();
    Btns[4] = "own";
    DATA6.ZPUVR = c.zpuvr;
    DATA3.UVRATE = c.uvrate;
    DispTlacT();
    EXPECT_STREQ(Btns[4], c.key ? "SET" : "own") << int{c.zpuvr} << " " << int{c.uvrate};
    EXPECT_STREQ(Btns[5], c.key ? "T" : nullptr);
  }
}

// Cases fill this by position, so the field order is part of every table below. Omitted trailing
// fields are 0.
struct Travel {
  std::int32_t lkon = 0, pkon = 0, zosx = 0, lustul = 0, pustul = 0, luorov = 0, puorov = 0;
};

void set_travel(const Travel& t) {
  put24(DATA3.LKON, t.lkon);
  put24(DATA3.PKON, t.pkon);
  put24(DATA3.ZOSX, t.zosx);
  put24(DATA3.LUSTUL, t.lustul);
  put24(DATA3.PUSTUL, t.pustul);
  put24(DATA3.LUOROV, t.luorov);
  put24(DATA3.PUOROV, t.puorov);
}

// A marker stands at 116 + (point - ZOSX) * 233 / (LKON - PKON), valid from 0 to 233. With a
// travel of 233000, a point at -1000 gives 115. The bar lists the position first, then the P
// marker and the L marker. Mode 1 takes LUOROV and PUOROV instead of LUSTUL and PUSTUL.
TEST_F(DisplaysTest, MarkersAreScaledToTheTravelAndLeftOutBeyondIt) {
  constexpr std::int16_t off = kOffScale;
  struct Case {
    const char* what;
    Travel travel;
    u8 mode;
    // nullopt means that no bar is handed over at all, which happens when LKON equals PKON and the
    // scale would divide by zero.
    std::optional<RecordedBar> bar;
  };
  const Case cases[] = {
      {"no travel", {5, 5, 0, -1000, 1000}, 0, std::nullopt},
      {"one pixel each side", {233000, 0, 0, -1000, 1000}, 0, RecordedBar{116, 117, 115, 0}},
      {"dressing pair", {233000, 0, 0, -1000, 1000, 2000, -3000}, 1, RecordedBar{116, 113, 118, 0}},
      {"reversed scale", {0, 233000, 0, -1000, 1000}, 0, RecordedBar{116, 115, 117, 0}},
      {"ends of the scale", {233, 0, 100, -16, 217}, 0, RecordedBar{116, 233, 0, 0}},
      {"just beyond", {233, 0, 100, -17, 218}, 0, RecordedBar{116, off, off, 0}},
      {"2000 away on a travel of 1000",
       {1000, 0, 0, -2000, 2000},
       0,
       RecordedBar{116, off, off, 0}},
      // (l - x) * 233 leaves 32 bits; wrapped it would land at 93, inside the scale.
      {"product beyond 32 bits",
       {8388607, -8388608, -8388608, 0, 8388607},
       0,
       RecordedBar{116, off, 116 + 8388608LL * 233 / 16777215, 0}},
      {"largest travel, table at one end",
       {8388607, -8388608, 8388607, 0, 0},
       0,
       RecordedBar{116, 0, 0, 0}},
      {"largest travel, points at the other",
       {8388607, -8388608, 8388607, -8388608, -8388608},
       0,
       RecordedBar{116, off, off, 0}},
      {"blinking position", {233000, 0, 0, 0, 0}, 0x80, RecordedBar{116, 116, 116, 0x80}},
  };
  for (const Case& c : cases) {
    rec.clear();
    set_travel(c.travel);
    DispZBarGraph(c.mode);
    if (c.bar) {
      ASSERT_EQ(rec.bars.size(), 1u) << c.what;
      EXPECT_EQ(rec.bars[0], *c.bar) << c.what;
    } else {
      EXPECT_TRUE(rec.bars.empty()) << c.what;
    }
  }
}

// 16777215 is the largest difference between two signed 24-bit values. With a length of 1 the
// quotient reaches 3909091095, so the range has to be tested before narrowing to 16 bits. Division
// truncates toward zero, so -116.5 still becomes -116 and lands on 0.
TEST_F(DisplaysTest, ScalePositionsOverTheWholeRangeStayOnTheScaleOrOff) {
  for (std::int32_t len : {1, -1, 7, 233, -233, 1000, 16777215, -16777215}) {
    for (std::int32_t d = -16777215; d <= 16777215; d += 65521) {
      const std::int16_t p = scale_position(d, len);
      const std::int64_t exact = std::int64_t{d} * 233 / len + 116;
      EXPECT_EQ(p, exact >= 0 && exact <= 233 ? exact : kOffScale) << d << " / " << len;
    }
  }
}

// The UVRATE bits add up by OR: 0xF8 gives 0x44 | 0x01 | 0x03 | 0x30 | 0x10 = 0x77, and the mode's
// 0x80 makes it 0xF7. The three lowest bits contribute nothing. The travel must not be 0, or there
// would be no bar to read the status from.
TEST_F(DisplaysTest, MarkerStatusFollowsUvrate) {
  set_travel({233000, 0, 0, 0, 0});
  struct Case {
    u8 uvrate, mode, sts;
  };
  for (const Case c :
       {Case{0x08, 0, 0x44}, Case{0x10, 0, 0x01}, Case{0x20, 0, 0x03}, Case{0x40, 0, 0x30},
        Case{0x80, 0, 0x10}, Case{0xF8, 0x80, 0xF7}, Case{0x07, 0, 0x00}}) {
    rec.clear();
    DATA3.UVRATE = c.uvrate;
    DispZBarGraph(c.mode);
    ASSERT_EQ(rec.bars.size(), 1u);
    EXPECT_EQ(rec.bars[0].sts, c.sts) << int{c.uvrate};
  }
}

// UVRATE bit 0x10 brings the left window with TIMEUVP, bit 0x80 the right one with TIMEUVL, and
// both need ZPUVR equal to 1. A time of 0 is hidden unless TLAC bit 0x01 and mode 2 come together.
// The right window is recorded first, so the order in the expected lists counts.
TEST_F(DisplaysTest, DwellWindowsStandOnTheSideOfTheirMarkers) {
  struct Case {
    u8 zpuvr, uvrate, timeuvl, timeuvp, tlac, mode;
    std::vector<RecordedWindow> windows;
  };
  const RecordedWindow left5{8, 180, "", compact("5") + "sec"};
  const Case cases[] = {
      {1, 0x90, 0, 5, 0x00, 0, {left5}},
      {1, 0x90, 0, 5, 0x01, 0, {left5}},
      {1, 0x90, 0, 5, 0x00, 2, {left5}},
      {1, 0x90, 0, 5, 0x01, 2, {{210, 180, "", compact("0") + "sec"}, left5}},
      {1, 0x80, 255, 5, 0x00, 0, {{210, 180, "", compact("255") + "sec"}}},
      {1, 0x6F, 9, 9, 0x01, 2, {}},
      {2, 0x90, 9, 9, 0x01, 2, {}},
      {0, 0x90, 9, 9, 0x01, 2, {}},
  };
  for (const Case& c : cases) {
    // With and without a bar graph: the windows do not depend on it.
    for (const std::int32_t lkon : {0, 1000}) {
      rec.clear();
      set_travel({lkon});
      DATA6.ZPUVR = c.zpuvr;
      DATA3.UVRATE = c.uvrate;
      DATA3.TIMEUVL = c.timeuvl;
      DATA3.TIMEUVP = c.timeuvp;
      DATA3.TLAC = c.tlac;
      DispZBarGraph(c.mode);
      EXPECT_EQ(rec.small, c.windows) << int{c.uvrate} << " " << int{c.tlac} << " " << int{c.mode};
      EXPECT_EQ(rec.bars.size(), lkon != 0 ? 1u : 0u);
    }
  }
}

TEST_F(DisplaysTest, OffScaleMarkersAreNotDrawn) {
  // Only the position marker stands on the track; no red or grey limit marker below it.
  ScrBkgr();
  // Both points lie 2000 from the table on a travel of 1000, a shift of 466 where at most 117
  // fits.
  set_travel({1000, 0, 0, -2000, 2000});
  DATA3.UVRATE = 0x30;
  DispZBarGraph(0);
  EXPECT_EQ(vpixel(134, 185), 11);  // magenta position marker
  for (int x = 9; x <= 260; ++x) {
    // These columns belong to the position marker around x = 134; elsewhere the row must keep
    // colour 14.
    if (x >= 130 && x <= 138) continue;
    EXPECT_EQ(vpixel(x, 196), 14) << x;
  }
}

}  // namespace
}  // namespace q47::test
