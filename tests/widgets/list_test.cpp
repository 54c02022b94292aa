// The scrolling list: window position, highlight, scroll bar and the placement of its texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/graphapi.h"
#include "graphics/text.h"
#include "widgets/grutil.h"
#include "widgets/list.h"
#include "widgets/test_support.h"

namespace q47::test {
namespace {

// Entries "P1", "P2", ... with the values "10", "20", ...
struct Entries {
  // Two passes are needed: names_text and values_text may reallocate while they grow, and a short
  // string can keep its characters inside the string object, so a c_str() taken in the first loop
  // could dangle. The pointers hold as long as this object lives; a copy would still point into
  // the original's strings.
  explicit Entries(int n) {
    for (int e = 0; e < n; ++e) {
      names_text.emplace_back("P");
      names_text.back() += std::to_string(e + 1);
      values_text.push_back(std::to_string(10 * (e + 1)));
    }
    for (int e = 0; e < n; ++e) {
      names.push_back(names_text[e].c_str());
      values.push_back(values_text[e].c_str());
    }
  }
  std::vector<std::string> names_text, values_text;
  std::vector<const char*> names, values;
};

// Rows are computed in int and narrowed here; the lowest one used, 15 + 172 - 2 = 185, fits in 8
// bits.
std::uint8_t row8(int y) { return static_cast<std::uint8_t>(y); }
std::uint16_t col16(int x) { return static_cast<std::uint16_t>(x); }

class ListTest : public WidgetTest {
 protected:
  // The 17-entry list in 13 rows at the right of a screen.
  static constexpr std::uint16_t kX = 165;
  static constexpr std::uint8_t kY = 15;
  static constexpr std::uint16_t kW = 91;
  Entries seventeen{17};

  // List reads the first visible entry from pos and writes the new one back, so calls that share
  // the variable scroll on from where the last one stopped.
  void draw17(std::uint8_t sel, std::uint8_t& pos, Highlight hlt = Highlight::kLightBlue) {
    List(kX, kY, kW, 13, seventeen.names, seventeen.values, 17, sel, &pos, hlt);
  }

  // The scroll-bar track of a long list whose window is ph rows high.
  static void track(std::uint16_t x, std::uint8_t y, std::uint16_t w, std::uint8_t ph) {
    // Five columns, 250 to 254 for x 165 and w 91, take the masks 0 and 1 in turn, which shifts
    // the dots by one row from column to column.
    for (int k = 0; k < 5; ++k) {
      DotVLine(col16(x + w - 6 + k), row8(y + 2), row8(y + ph - 2), 14,
               static_cast<std::uint8_t>(k % 2));
    }
  }
};

TEST_F(ListTest, WindowFollowsTheSelectionByTheLeastScroll) {
  struct Step {
    std::uint8_t sel;
    std::uint8_t pos;
  };
  std::vector<Step> steps;
  // A window at 0 covers the entries 0 to 12, so none of these selections may move it.
  for (std::uint8_t sel = 0; sel <= 12; ++sel) steps.push_back({sel, 0});
  // Each expected position depends on the one before, so the order matters. Entry 13 must become
  // the last row, 13 - 12 = 1; entry 2 lies above the window 4 to 16 and becomes its top; entry 7
  // lies inside 2 to 14 and moves nothing; 15 gives 15 - 12 = 3. 0xFF selects no entry and keeps
  // the position.
  for (const Step step : {Step{13, 1}, Step{16, 4}, Step{2, 2}, Step{7, 2}, Step{15, 3},
                          Step{14, 3}, Step{0, 0}, Step{0xFF, 0}}) {
    steps.push_back(step);
  }
  std::uint8_t pos = 0;
  for (const Step step : steps) {
    draw17(step.sel, pos);
    EXPECT_EQ(pos, step.pos) << "sel " << int{step.sel};
  }
}

TEST_F(ListTest, WithoutSelectionTheRowsShowTheWindowInBlack) {
  std::uint8_t pos = 3;
  expect_same_picture([&] { draw17(0xFF, pos); },
                      [&] {
                        // The height is 13 rows of 13 pixels plus 3, which gives 172.
                        SW(kX, kY, kW, 172);
                        track(kX, kY, kW, 172);
                        for (int i = 0; i < 13; ++i) {
                          const auto top = row8(kY + 13 * i + 2);
                          // Position 3 puts entry 3, "P4", on the top row and entry 15, "P16", on
                          // the last.
                          Text(kX + 5, top, seventeen.names[3 + i], 1, 0);
                          RText(kX + kW - 9, top, seventeen.values[3 + i], 1, 0);
                        }
                      },
                      "no selection");
  EXPECT_EQ(pos, 3);
  // The comparison put the old display back, so the list is drawn again for the counts.
  draw17(0xFF, pos);
  EXPECT_EQ(count_colour(kX, kY, kX + kW, kY + 172, 3), 0);                   // no band
  EXPECT_EQ(count_colour(kX + kW - 6, kY + 2, kX + kW - 2, kY + 170, 1), 0);  // no thumb
}

TEST_F(ListTest, ScrollBarTrackIsCheckered) {
  std::uint8_t pos = 0;
  draw17(0xFF, pos);
  for (int y = kY + 2; y <= kY + 170; ++y) {
    for (int k = 0; k < 5; ++k) {
      const int set_row_parity = k % 2 == 0 ? 1 : 0;  // mask 0: odd rows, mask 1: even rows
      // On row 17 column 250 is 14 and column 251 is 15; on row 18 it is the other way round.
      EXPECT_EQ(vpixel(kX + kW - 6 + k, y), (y % 2 == set_row_parity) ? 14 : 15)
          << "column " << kX + kW - 6 + k << " row " << y;
    }
  }
}

TEST_F(ListTest, LongListDrawsFrameTrackBandTextsAndThumbInThisOrder) {
  std::uint8_t pos = 0;
  expect_same_picture([&] { draw17(13, pos); },
                      [&] {
                        SW(kX, kY, kW, 172);
                        track(kX, kY, kW, 172);
                        // Selection 13 scrolls the window to 1 and so sits on visible row 13 - 1 =
                        // 12. The band ends at column 249, just before the track.
                        FillWin(kX + 2, kY + 13 * 12 + 2, kX + kW - 7, kY + 13 * 12 + 14, 3);
                        for (int i = 0; i < 13; ++i) {
                          const auto top = row8(kY + 13 * i + 2);
                          const std::int8_t colour = i == 12 ? 15 : 0;
                          Text(kX + 5, top, seventeen.names[1 + i], 1, colour);
                          RText(kX + kW - 9, top, seventeen.values[1 + i], 1, colour);
                        }
                        // th 169, sh 9, sy = 159 * 13 / 16 = 129
                        FZone1(kX + kW - 6, kY + 131, kX + kW - 2, kY + 140, 14);
                      },
                      "sel 13");
  EXPECT_EQ(pos, 1);
}

TEST_F(ListTest, ThumbFollowsTheSelectionOverTheWholeTrack) {
  struct Case {
    std::uint16_t x;
    std::uint8_t y;
    std::uint16_t w;
    std::uint8_t h, n, sel;
    int top, bottom;  // rows of the thumb relative to y
  };
  // The top is 2 + travel * sel / (n - 1) in whole numbers, where travel is 13 * h - 1 less the 9
  // or 3 rows between the thumb's top and bottom. For h 13 and sel 8 that is 159 * 8 / 16 = 79, so
  // top 81; for h 9 and sel 29 it is 113 * 29 / 58 = 56, so top 58.
  const std::vector<Case> cases = {
      {165, 15, 91, 13, 17, 0, 2, 11},    {165, 15, 91, 13, 17, 16, 161, 170},
      {165, 15, 91, 13, 17, 8, 81, 90},   {25, 63, 120, 9, 59, 0, 2, 5},
      {25, 63, 120, 9, 59, 58, 115, 118}, {25, 63, 120, 9, 59, 29, 58, 61},
  };
  for (const Case& c : cases) {
    // The fixture paints once per test, so each case clears what the last one drew.
    paint_virtual(kBackground);
    const Entries entries(c.n);
    std::uint8_t pos = 0;
    List(c.x, c.y, c.w, c.h, entries.names, entries.values, c.n, c.sel, &pos,
         Highlight::kLightBlue);
    const int left = c.x + c.w - 6, right = c.x + c.w - 2;
    const int top = c.y + c.top, bottom = c.y + c.bottom;
    const std::string what = "n " + std::to_string(c.n) + " sel " + std::to_string(c.sel);
    EXPECT_TRUE(all_colour(left, top, right, top, 15)) << what;
    EXPECT_TRUE(all_colour(left, top, left, bottom, 15)) << what;
    EXPECT_TRUE(all_colour(left + 1, bottom, right, bottom, 1)) << what;
    EXPECT_TRUE(all_colour(left + 1, top + 1, right - 1, bottom - 1, 14)) << what;
    EXPECT_EQ(count_colour(left, top - 1, right, top - 1, 1), 0) << what << ": row above";
    EXPECT_EQ(count_colour(left, bottom + 1, right, bottom + 1, 1), 0) << what << ": row below";
    // The thumb's shade is the only dark grey on the track.
    EXPECT_EQ(count_colour(left, c.y + 2, right, c.y + 13 * c.h + 1, 1), 3 + bottom - top) << what;
  }
}

TEST_F(ListTest, ShortListFitsItsEntriesAndLeavesThePositionAlone) {
  const Entries three(3);
  std::uint8_t pos = 7;
  expect_same_picture(
      [&] { List(kX, kY, kW, 13, three.names, three.values, 3, 1, &pos, Highlight::kLightBlue); },
      [&] {
        SW(kX, kY, kW, 42);
        // With no scroll bar the band runs on to kW - 2 and the values move from kW - 9 to kW - 4.
        FillWin(kX + 2, kY + 15, kX + kW - 2, kY + 27, 3);
        for (int i = 0; i < 3; ++i) {
          const auto top = row8(kY + 13 * i + 2);
          const std::int8_t colour = i == 1 ? 15 : 0;
          Text(kX + 5, top, three.names[i], 1, colour);
          RText(kX + kW - 4, top, three.values[i], 1, colour);
        }
      },
      "three rows");
  EXPECT_EQ(pos, 7);
  // A list that fits has no use for the position, so null must do. This call also leaves the
  // picture on the display for the probes.
  List(kX, kY, kW, 13, three.names, three.values, 3, 1, nullptr, Highlight::kLightBlue);
  expect_probes(
      {{kX + kW, kY + 42, 15}, {kX + kW - 1, kY + 41, 14}, {kX + kW, kY + 43, kBackground}});
}

TEST_F(ListTest, EmptyListIsAWindowFourRowsHigh) {
  // The height 0 * 13 + 3 = 3 covers the rows 0 to 3, both edges counted. Selection 0 must not
  // paint a band, as there is no entry 0.
  expect_same_picture([] { List(kX, kY, kW, 13, {}, {}, 0, 0, nullptr, Highlight::kYellow); },
                      [] { SW(kX, kY, kW, 3); }, "n 0");
  List(kX, kY, kW, 13, {}, {}, 0, 0, nullptr, Highlight::kYellow);
  EXPECT_TRUE(all_colour(kX, kY + 4, kX + kW, kY + 30, kBackground));
}

TEST_F(ListTest, RightTextWithoutLeftTextTakesTheLeftPlace) {
  const std::vector<const char*> names = {"A", nullptr, nullptr};
  const std::vector<const char*> values = {"1", "2", nullptr};
  expect_same_picture(
      [&] { List(kX, kY, kW, 13, names, values, 3, 2, nullptr, Highlight::kLightBlue); },
      [&] {
        SW(kX, kY, kW, 42);
        // Entry 2 has neither text but is selected, so its row shows the bare band.
        FillWin(kX + 2, kY + 28, kX + kW - 2, kY + 40, 3);
        Text(kX + 5, kY + 2, "A", 1, 0);
        RText(kX + kW - 4, kY + 2, "1", 1, 0);
        Text(kX + 5, kY + 15, "2", 1, 0);
      },
      "mixed entries");
  // An empty left table acts like a null text in each row, and n 2 leaves the third value out.
  expect_same_picture(
      [&] { List(kX, kY, kW, 13, {}, values, 2, 0xFF, nullptr, Highlight::kLightBlue); },
      [&] {
        SW(kX, kY, kW, 29);
        Text(kX + 5, kY + 2, "1", 1, 0);
        Text(kX + 5, kY + 15, "2", 1, 0);
      },
      "no left table");
}

TEST_F(ListTest, HighlightStyles) {
  struct Case {
    Highlight hlt;
    int band, text;
  };
  const Entries three(3);
  for (const Case c : {Case{Highlight::kYellow, 13, 9}, Case{Highlight::kLightBlue, 3, 15}}) {
    paint_virtual(kBackground);
    List(kX, kY, kW, 13, three.names, three.values, 3, 2, nullptr, c.hlt);
    const int band_top = kY + 28, band_bottom = kY + 40;
    // 88 columns times 13 rows make 1144 pixels; band and text must add up to that, so no third
    // colour gets in.
    const int area = (kW - 3) * 13;
    const int band = count_colour(kX + 2, band_top, kX + kW - 2, band_bottom, c.band);
    const int text = count_colour(kX + 2, band_top, kX + kW - 2, band_bottom, c.text);
    EXPECT_GT(text, 0) << "band colour " << c.band;
    EXPECT_EQ(band + text, area) << "band colour " << c.band;
    EXPECT_EQ(count_colour(kX + 2, kY + 2, kX + kW - 2, band_top - 1, c.band), 0);
  }
}

}  // namespace
}  // namespace q47::test
