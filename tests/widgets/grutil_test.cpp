// Text placement, frames, tiles and soft keys, checked pixel by pixel on the virtual display.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/graphapi.h"
#include "graphics/text.h"
#include "widgets/grutil.h"
#include "widgets/test_support.h"

namespace q47::test {
namespace {

using GrutilTest = WidgetTest;

// Left edges worked out from the glyph widths of each font: SYSTEM "AAA" 7+7+7, SMALL "X0 = 12"
// seven glyphs of 6, LARGE "PRM" 13 each, SYMBOL 10h and 12h 15 each, font 7 draws SYSTEM "AB"
// 7+7.
struct PlacementCase {
  std::int8_t font;
  const char* text;
  // The column given to the call: the middle for CText, the last column of the text for RText.
  std::uint16_t x;
  std::uint16_t centred_left;
  std::uint16_t right_left;
};

// With w as the text width, the right-aligned left edge is x - (w - 1) and the centred one is x -
// (w - 3) / 2, rounded down in the division. For "AAA", w is 21: 290 - 20 = 270 and 290 - 9 = 281.
// For "X0 = 12", w is 42: 100 - 41 = 59 and 100 - 19 = 81.
const std::vector<PlacementCase> kPlacements = {
    {0, "AAA", 290, 281, 270},    {1, "X0 = 12", 100, 81, 59}, {2, "PRM", 200, 182, 162},
    {3, "\x10\x12", 100, 87, 71}, {7, "AB", 50, 45, 37},
};

TEST_F(GrutilTest, CTextAndRTextPlaceTheTextByItsWidthInEveryFont) {
  for (const PlacementCase& c : kPlacements) {
    const std::string what = std::string("font ") + std::to_string(c.font) + " \"" + c.text + "\"";
    // Text at the worked-out column serves as the reference, so the check covers placement without
    // repeating any glyph shapes.
    expect_same_picture([&] { CText(c.x, 40, c.text, c.font, 0); },
                        [&] { Text(c.centred_left, 40, c.text, c.font, 0); }, "CText " + what);
    expect_same_picture([&] { RText(c.x, 40, c.text, c.font, 0); },
                        [&] { Text(c.right_left, 40, c.text, c.font, 0); }, "RText " + what);
    // The right-aligned text's last glyph cell ends on column x: the next glyph would start
    // at x + 1.
    EXPECT_EQ(Text(c.right_left, 100, c.text, c.font, 0), c.x + 1) << what;
    EXPECT_NE(differences(picture_of([&] { CText(c.x, 40, c.text, c.font, 0); }), snapshot()), "")
        << what << " draws something";
  }
}

TEST_F(GrutilTest, EmptyTextsDrawNothing) {
  // The picture is taken beforehand, so the check holds whatever the fixture painted.
  const Picture before = snapshot();
  CText(100, 100, "", 0, 0);
  RText(100, 100, "", 2, 0);
  EXPECT_EQ(differences(snapshot(), before), "");
}

TEST_F(GrutilTest, ScreenBackgroundIsARaisedPanelWithWhiteCorners) {
  ScrBkgr();
  // The white edges own both corners they share with the dark ones, top right and bottom left.
  // That is why the dark row below is tested from column 1 and the dark column from row 1.
  expect_probes({{319, 0, 15}, {0, 239, 15}, {319, 239, 1}, {160, 120, 14}, {0, 0, 15}});
  EXPECT_TRUE(all_colour(0, 0, 319, 0, 15));
  EXPECT_TRUE(all_colour(0, 0, 0, 239, 15));
  EXPECT_TRUE(all_colour(1, 239, 319, 239, 1));
  EXPECT_TRUE(all_colour(319, 1, 319, 239, 1));
  EXPECT_TRUE(all_colour(1, 1, 318, 238, 14));
}

TEST_F(GrutilTest, LogoBackgroundIsASunkenWhitePanel) {
  LogoBkgr();
  // From the outside in, the probes follow a dark line at 8, a black one at 9, then the white fill
  // from 10 to 259 and 193, closed by light grey at column 260 and row 194. The dark and black
  // lines own the corners they share with the lighter sides. The last four probes lie one pixel
  // outside the panel.
  expect_probes({{8, 195, 1},
                 {9, 194, 0},
                 {10, 194, 14},
                 {261, 8, 1},
                 {261, 195, 15},
                 {8, 8, 1},
                 {9, 9, 0},
                 {260, 9, 0},
                 {260, 10, 14},
                 {260, 194, 14},
                 {10, 10, 15},
                 {259, 193, 15},
                 {7, 100, kBackground},
                 {262, 100, kBackground},
                 {100, 7, kBackground},
                 {100, 196, kBackground}});
  EXPECT_TRUE(all_colour(9, 195, 261, 195, 15));  // the last row keeps the fill
  EXPECT_TRUE(all_colour(261, 9, 261, 195, 15));  // and so does the last column
}

TEST_F(GrutilTest, RaisedZonesShadeWithTheDarkPartnerOfTheirColour) {
  struct Case {
    std::int8_t colour;
    int shade;
  };
  // The shade is the colour number minus one, as 9 gives 8, except for 14, which takes 1 instead
  // of 13.
  for (const Case c :
       {Case{14, 1}, Case{9, 8}, Case{3, 2}, Case{7, 6}, Case{13, 12}, Case{11, 10}}) {
    // A fresh background for each colour, so that pixels left by the previous round cannot stand
    // in for ones this round fails to draw.
    paint_virtual(kBackground);
    FZone1(20, 30, 60, 50, c.colour);
    const std::string what = "colour " + std::to_string(c.colour);
    EXPECT_TRUE(all_colour(20, 30, 60, 30, 15)) << what;  // top row, both corners white
    EXPECT_TRUE(all_colour(20, 30, 20, 50, 15)) << what;  // left column
    EXPECT_TRUE(all_colour(21, 50, 60, 50, c.shade)) << what;
    EXPECT_TRUE(all_colour(60, 31, 60, 50, c.shade)) << what;
    EXPECT_TRUE(all_colour(21, 31, 59, 49, c.colour)) << what;
    // Pixel 0, 0 lies far from the zone and gives the background to compare its outer neighbours
    // with.
    EXPECT_EQ(vpixel(61, 40), vpixel(0, 0)) << what;
    EXPECT_EQ(vpixel(40, 51), vpixel(0, 0)) << what;
  }
}

TEST_F(GrutilTest, RaisedZoneWithShadowShadesWithColourMinusOneAndCastsAShadow) {
  // The shadow is the zone's rectangle moved 4 right and 4 down, 274 to 314 by 14 to 54, and the
  // zone covers most of it. What shows is a strip 4 pixels wide on the right and one 4 high below.
  FZone1S(270, 10, 310, 50, 14);
  EXPECT_TRUE(all_colour(271, 50, 310, 50, 13));  // no exception for light grey
  EXPECT_TRUE(all_colour(270, 10, 310, 10, 15));
  EXPECT_TRUE(all_colour(311, 14, 314, 54, 1));  // shadow right of the zone
  EXPECT_TRUE(all_colour(274, 51, 314, 54, 1));  // and below it
  // The first four probes sit just outside the ends of the two shadow strips, and the last one is
  // in the zone's fill.
  expect_probes({{311, 13, kBackground},
                 {273, 51, kBackground},
                 {315, 54, kBackground},
                 {314, 55, kBackground},
                 {290, 30, 14}});
}

TEST_F(GrutilTest, GrooveWhiteLinesWinWhereTheyCrossTheDarkOnes) {
  // The groove is a dark frame on the given corners and a white one moved by one pixel, 9, 204 to
  // 262, 230. The white frame has to be drawn second: at 261, 204 and 9, 229 both frames pass and
  // white must show. The inside stays unpainted.
  Box(8, 203, 261, 229);
  EXPECT_TRUE(all_colour(8, 203, 261, 203, 1));
  EXPECT_TRUE(all_colour(8, 203, 8, 229, 1));
  EXPECT_TRUE(all_colour(9, 230, 262, 230, 15));
  EXPECT_TRUE(all_colour(262, 204, 262, 230, 15));
  EXPECT_TRUE(all_colour(9, 204, 262, 204, 15));
  EXPECT_TRUE(all_colour(9, 204, 9, 230, 15));
  expect_probes({{261, 204, 15},
                 {9, 229, 15},
                 {261, 203, 1},
                 {8, 229, 1},
                 {262, 203, kBackground},
                 {8, 230, kBackground},
                 {100, 215, kBackground},
                 {10, 205, kBackground}});
}

// The four tiles, then a label line centred on column 290 at each given row.
struct ButtonsCase {
  // Two entries belong to each tile, so tile k, counted from 0, takes entries 2k and 2k + 1.
  ButtonLabels labels;
  std::vector<std::pair<const char*, std::uint8_t>> lines;
};

TEST_F(GrutilTest, SoftKeyLabelsStandOnTheirRows) {
  // A tile with its first label alone shows it on row 25 + 60k; with both labels they stand on
  // rows 18 + 60k and 31 + 60k. So "F4" in entry 6 is tile 3, row 25 + 180 = 205, and "A3" and
  // "B3" of tile 2 stand on 138 and 151. An empty pointer means no label.
  const std::vector<ButtonsCase> cases = {
      {{}, {}},
      {{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "F4", nullptr}, {{"F4", 205}}},
      {{"STOP", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, {{"STOP", 25}}},
      {{"A1", "B1", "A2", nullptr, "A3", "B3", "A4", "B4"},
       {{"A1", 18}, {"B1", 31}, {"A2", 85}, {"A3", 138}, {"B3", 151}, {"A4", 198}, {"B4", 211}}},
  };
  for (const ButtonsCase& c : cases) {
    expect_same_picture([&] { Buttons(c.labels); },
                        [&] {
                          // All tiles come first, because a tile filled after its label would
                          // cover it.
                          for (int k = 0; k < 4; ++k) {
                            FZone1S(270, static_cast<std::uint8_t>(10 + 60 * k), 310,
                                    static_cast<std::uint8_t>(50 + 60 * k), 3);
                          }
                          for (const auto& [text, y] : c.lines) CText(290, y, text, 0, 13);
                        },
                        "labels " + std::to_string(c.lines.size()));
  }
}

TEST_F(GrutilTest, EmptySoftKeyTilesAreLightBlueWithoutText) {
  // Btns is expected to hold no labels here, so what remains is the bare tiles.
  Buttons(Btns);
  for (int k = 0; k < 4; ++k) {
    const int top = 10 + 60 * k;
    EXPECT_TRUE(all_colour(271, top + 1, 309, top + 39, 3)) << "tile " << k;
    EXPECT_EQ(vpixel(270, top), 15);
    EXPECT_EQ(vpixel(310, top + 40), 2);  // shade of light blue
    EXPECT_EQ(vpixel(314, top + 44), 1);  // shadow
  }
  // The labels are drawn in 13, so not one pixel of it on the whole screen means no text.
  EXPECT_EQ(count_colour(0, 0, 319, 239, 13), 0);
}

}  // namespace
}  // namespace q47::test
