// Value windows, the hand wheel, the Z bar graph and the character display.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "graphics/graphapi.h"
#include "graphics/text.h"
#include "link/records.h"
#include "link/tick.h"
#include "widgets/grutil.h"
#include "widgets/indicators.h"
#include "widgets/test_support.h"

namespace q47::test {
namespace {

using IndicatorTest = WidgetTest;

TEST_F(IndicatorTest, SmallWindowPutsItsCaptionAboveAndItsValueInside) {
  struct Case {
    std::uint16_t x;
    std::uint8_t y;
    // The caption row is y - 12 in eight bits: 100 gives 88, while 5 gives -7, which wraps to 249,
    // past the last screen row 239. The value row is y + 4.
    std::uint8_t caption_row;
    std::uint8_t value_row;
  };
  // A window at row 5 puts its caption 12 rows higher, wrapped to row 249.
  for (const Case c : {Case{8, 100, 88, 104}, Case{88, 100, 88, 104}, Case{210, 180, 168, 184},
                       Case{20, 5, 249, 9}}) {
    expect_same_picture([&] { WinS(c.x, c.y, "Override", "100"); },
                        [&] {
                          // The two sizes are distances to the last column and row, so a window at
                          // 8, 100 ends on 58, 114 and covers 51 by 15 pixels. The value is
                          // centred on x + 25, the middle column.
                          SW(c.x, c.y, 50, 14);
                          Text(static_cast<std::uint16_t>(c.x + 2), c.caption_row, "Override", 1,
                               0);
                          CText(static_cast<std::uint16_t>(c.x + 25), c.value_row, "100", 0, 0);
                        },
                        "WinS at " + std::to_string(c.x) + ", " + std::to_string(c.y));
  }
  WinS(8, 100, "Override", "100");
  // The sunken frame is two pixels deep: dark over black at the top left, white over light grey at
  // the bottom right. The last probe is one column past the window.
  expect_probes({{8, 100, 1}, {58, 114, 15}, {57, 113, 14}, {9, 101, 0}, {59, 107, kBackground}});
}

TEST_F(IndicatorTest, LargeWindowLabelsLeftAndValueEndingOnColumn127) {
  expect_same_picture([] { WinL(8, 62, "X", "-12.345"); },
                      [] {
                        SW(8, 62, 130, 23);
                        Text(13, 67, "X", 2, 0);
                        // The start column depends on the text's width, so values of different
                        // length all end at the same place. The next glyph would start on column
                        // 135, which is the window's left edge plus 127 and leaves a small margin
                        // before the right edge at 138.
                        Text(static_cast<std::uint16_t>(135 - GetTextWidth("-12.345", 2)), 67,
                             "-12.345", 2, 0);
                      },
                      "WinL");
  WinL(8, 62, "X", "-12.345");
  expect_probes({{8, 62, 1}, {138, 85, 15}, {139, 70, kBackground}});
}

TEST_F(IndicatorTest, HandWheelDrawsItsLegendAboveTheWheel) {
  struct Case {
    std::uint8_t mode;
    std::uint8_t legend_glyph;  // 0: none
  };
  // Modes 1 to 3 pick glyph 17 + mode, and mode 0 draws no legend.
  for (const Case c : {Case{0, 0}, Case{1, 18}, Case{2, 19}, Case{3, 20}}) {
    expect_same_picture([&] { HandWheel(150, 40, c.mode); },
                        [&] {
                          // The wheel is two glyphs on the same spot, one in black and one in
                          // colour 13, and stands 7 rows below the given y to leave room for the
                          // legend.
                          Char(150, 47, 16, 3, 0);
                          Char(150, 47, 17, 3, 13);
                          if (c.legend_glyph != 0) Char(150, 40, c.legend_glyph, 3, 0);
                        },
                        "mode " + std::to_string(c.mode));
  }
  HandWheel(150, 40, 0);
  // Rows 40 to 46 are the 7 rows above the wheel's cell, which begins at row 47.
  EXPECT_TRUE(all_colour(150, 40, 164, 46, kBackground));  // no legend rows without a legend
  EXPECT_GT(count_colour(150, 47, 164, 61, 13), 0);
}

// --- Z bar graph ---------------------------------------------------------------------------

struct Marker {
  int colour;  // fill colour of the marker
  int top;     // its first (white) row
};

struct BarCase {
  const char* what;
  // Position and the two limits, each turned into screen columns by its own offset: the position
  // marker covers x + 14 to x + 22, the left one lx + 9 to lx + 13, the right one px + 23 to px +
  // 27. With all three equal the markers stand side by side without touching.
  std::int16_t x, lx, px;
  // The low half belongs to the left marker and the high half to the right one. In each half 1
  // means active, 2 blinking and 4 short form. 0x80 makes the position marker blink, and 0x08 has
  // no effect.
  std::uint8_t sts;
  // 0xFF is the bright phase and 0x00 the dark one.
  std::uint8_t blink;           // bflag
  std::optional<int> position;  // colour of the position marker, none: not drawn
  std::optional<Marker> left, right;
};

constexpr int kTrackTop = 187;
constexpr int kTrackBottom = 190;

// Whether the rectangle of a marker shows: white top row and left column, the fill inside,
// the shade on the last row and column.
void expect_marker(int left, int right, int top, int bottom, int colour, const std::string& what) {
  // Same shading rule as the raised zones: 9 gives 8 and 11 gives 10, but 14 takes 1.
  const int shade = colour == 14 ? 1 : colour - 1;
  EXPECT_TRUE(all_colour(left, top, right, top, 15)) << what << " top";
  EXPECT_TRUE(all_colour(left, top, left, bottom, 15)) << what << " left";
  EXPECT_TRUE(all_colour(left + 1, bottom, right, bottom, shade)) << what << " bottom";
  EXPECT_TRUE(all_colour(right, top + 1, right, bottom, shade)) << what << " right";
  EXPECT_TRUE(all_colour(left + 1, top + 1, right - 1, bottom - 1, colour)) << what << " fill";
}

TEST_F(IndicatorTest, BarGraphMarkersByPositionStatusAndBlinkPhase) {
  // A limit marker starts at row 191, or at 194 when it shares a column with the position marker,
  // whose last row is 193. With lx = 100 the left marker covers 109 to 113. At x = 87 the position
  // marker ends on 109 and touches it; at x = 86 it ends on 108 and is clear. Positions from -5 to
  // 238 and limits from 0 to 233 keep the markers within columns 9 to 260, and values outside draw
  // no marker.
  const std::vector<BarCase> cases = {
      {"all inactive", 116, 0, 233, 0, 0xFF, 11, Marker{14, 191}, Marker{14, 191}},
      {"left overlaps the position", 100, 110, 50, 0x01, 0xFF, 11, Marker{9, 194}, Marker{14, 191}},
      {"right overlaps the position", 60, 10, 50, 0x10, 0xFF, 11, Marker{14, 191}, Marker{9, 194}},
      {"left just overlapping", 87, 100, 0, 0, 0xFF, 11, Marker{14, 194}, Marker{14, 191}},
      {"left just clear", 86, 100, 0, 0, 0xFF, 11, Marker{14, 191}, Marker{14, 191}},
      {"right just overlapping", 113, 0, 100, 0, 0xFF, 11, Marker{14, 191}, Marker{14, 194}},
      {"right just clear", 114, 0, 100, 0, 0xFF, 11, Marker{14, 191}, Marker{14, 191}},
      {"short forms by status", 116, 0, 233, 0x44, 0xFF, 11, Marker{14, 194}, Marker{14, 194}},
      {"active, bright phase", 116, 0, 233, 0x33, 0xFF, 11, Marker{9, 191}, Marker{9, 191}},
      {"active blinking, dark phase", 116, 0, 233, 0x33, 0x00, 11, Marker{14, 191},
       Marker{14, 191}},
      {"active steady, dark phase", 116, 0, 233, 0x11, 0x00, 11, Marker{9, 191}, Marker{9, 191}},
      {"blink bit alone stays inactive", 116, 0, 233, 0x22, 0xFF, 11, Marker{14, 191},
       Marker{14, 191}},
      {"position blinks, bright phase", 116, 0, 233, 0x80, 0xFF, 11, Marker{14, 191},
       Marker{14, 191}},
      {"position blinks, dark phase", 116, 0, 233, 0x80, 0x00, 14, Marker{14, 191},
       Marker{14, 191}},
      {"bit 3 ignored", 116, 0, 233, 0x08, 0xFF, 11, Marker{14, 191}, Marker{14, 191}},
      {"lowest positions", -5, 0, 0, 0x11, 0xFF, 11, Marker{9, 194}, Marker{9, 191}},
      {"highest positions", 238, 233, 233, 0x11, 0xFF, 11, Marker{9, 191}, Marker{9, 194}},
      {"x below range", -6, 50, 150, 0, 0xFF, std::nullopt, Marker{14, 191}, Marker{14, 191}},
      {"x above range", 239, 50, 150, 0, 0xFF, std::nullopt, Marker{14, 191}, Marker{14, 191}},
      {"limits below range", 116, -1, -1, 0x11, 0xFF, 11, std::nullopt, std::nullopt},
      {"limits above range", 116, 234, 234, 0x11, 0xFF, 11, std::nullopt, std::nullopt},
  };
  for (const BarCase& c : cases) {
    // Several cases expect bare background where the previous case drew a marker.
    paint_virtual(kBackground);
    // The blink phase is a global that ZBarGraph reads while drawing, so it has to be set before
    // the call.
    bflag = c.blink;
    ZBarGraph(c.x, c.lx, c.px, c.sts);
    const std::string what = c.what;

    EXPECT_EQ(vpixel(8, kTrackTop), 15) << what;
    EXPECT_EQ(vpixel(261, kTrackBottom), 1) << what;
    EXPECT_EQ(vpixel(7, 188), kBackground) << what;
    EXPECT_EQ(vpixel(262, 188), kBackground) << what;

    if (c.position) {
      expect_marker(c.x + 14, c.x + 22, 184, 193, *c.position, what + ", position");
    } else {
      // 11 is the fill of a bright position marker, so its absence from the whole screen shows
      // that none was drawn. Rows 184 to 186 lie above the track, where only that marker would
      // reach.
      EXPECT_EQ(count_colour(0, 0, 319, 239, 11), 0) << what;
      EXPECT_TRUE(all_colour(9, 184, 260, 186, kBackground)) << what;
    }
    // Pairs each limit marker with its first screen column and a name for the messages.
    for (const auto& [marker, offset, name] :
         {std::tuple{c.left, c.lx + 9, "left"}, std::tuple{c.right, c.px + 23, "right"}}) {
      if (!marker) continue;
      // Marker columns clear of the position marker: test them in full.
      if (c.position && offset <= c.x + 22 && offset + 4 >= c.x + 14) {
        // The middle column is enough here: its white top tells the short form from the long one,
        // and row 196 shows the fill below the position marker's last row.
        EXPECT_EQ(vpixel(offset + 2, marker->top), 15) << what << ", " << name;
        EXPECT_EQ(vpixel(offset + 2, 196), marker->colour) << what << ", " << name;
        continue;
      }
      expect_marker(offset, offset + 4, marker->top, 198, marker->colour, what + ", " + name);
      if (marker->top == 194) {
        // A long marker would have its white top line on row 191.
        EXPECT_NE(vpixel(offset + 2, 191), 15) << what << ", " << name << " short";
      }
    }
    // With both limits out of range nothing may reach below row 193, where the position marker
    // ends. With one of them drawn, the full width could not be tested.
    if (!c.left && !c.right) {
      EXPECT_TRUE(all_colour(0, 194, 319, 198, kBackground)) << what;
    }
  }
}

// --- Character display ---------------------------------------------------------------------

void set_line(text16& line, const std::string& text) {
  // Fills the whole line, cutting longer text and padding shorter text with blanks, so nothing
  // from an earlier test text stays in the record.
  for (std::size_t i = 0; i < line.size(); ++i) {
    line[i] = static_cast<u8>(i < text.size() ? text[i] : ' ');
  }
}

TEST_F(IndicatorTest, CharacterDisplayCellsStandOnASixPixelPitch) {
  set_line(DATA3.LCD1, "Q47 READY  12:00");
  set_line(DATA3.LCD2, "abcdefghijklmnop");
  expect_same_picture([] { OldLCD(3, 213); },
                      [] {
                        // The green field is 99 columns wide. The 16 cells of 6 pixels take 96 of
                        // them, from column 7 to 102, inside a black frame two pixels thick.
                        FillWin(5, 215, 103, 234, 5);
                        FillWin(3, 213, 105, 214, 0);
                        FillWin(3, 235, 105, 236, 0);
                        FillWin(3, 213, 4, 236, 0);
                        FillWin(104, 213, 105, 236, 0);
                        for (int i = 0; i < 16; ++i) {
                          const auto x = static_cast<std::uint16_t>(7 + 6 * i);
                          // The display's characters stand 0x80 higher in font 3, so "Q", 0x51, is
                          // drawn as glyph 0xD1. The second line follows 9 rows below the first.
                          Char(x, 217, static_cast<std::uint8_t>(DATA3.LCD1[i] + 0x80), 3, 0);
                          Char(x, 226, static_cast<std::uint8_t>(DATA3.LCD2[i] + 0x80), 3, 0);
                        }
                      },
                      "OldLCD");
  OldLCD(3, 213);
  // The first probes take the outer and inner corners of the frame and the corners of the green
  // field; the last four lie one pixel outside.
  expect_probes({{3, 213, 0},
                 {105, 236, 0},
                 {4, 214, 0},
                 {104, 235, 0},
                 {5, 215, 5},
                 {103, 234, 5},
                 {106, 220, kBackground},
                 {50, 237, kBackground},
                 {2, 220, kBackground},
                 {50, 212, kBackground}});
  EXPECT_GT(count_colour(7, 217, 12, 223, 0), 0);  // "Q" in the first cell
}

TEST_F(IndicatorTest, CharacterDisplayShowsBlanksForControlAndHighCodes) {
  // With both lines blank, any pixel that is not green must come from one of the codes set below.
  set_line(DATA3.LCD1, "");
  set_line(DATA3.LCD2, "");
  struct Case {
    std::size_t cell;
    u8 code;
  };
  // The codes include the edges of both blank ranges: 0x00 and 0x1F, 0x80 and 0xFF. Adding 0x80 in
  // eight bits would wrap 0xC1 round to 0x41, below the range the display's characters use, so
  // such codes need to be blanked before the glyph is chosen.
  const std::vector<Case> cases = {{0, 0x07}, {1, 0xC1}, {2, 0x00},
                                   {3, 0x1F}, {4, 0x80}, {5, 0xFF}};
  for (const Case& c : cases) DATA3.LCD2[c.cell] = c.code;
  OldLCD(3, 213);
  // Every cell of both lines is green: spaces, codes below 20h and codes from 80h all blank.
  EXPECT_TRUE(all_colour(5, 215, 103, 234, 5));
}

}  // namespace
}  // namespace q47::test
