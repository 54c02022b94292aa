// The information screens J1 to J7 and the screen of a mode without one: their soft keys and
// message box, the centred time texts of J3 and J4 and the centred mode texts of J6 and X
// probed in the pixels, and the character display that J6 and X always show.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/text.h"
#include "link/panel_state.h"
#include "link/receiver.h"
#include "panel/emblem.h"
#include "panel/panel.h"
#include "screens/screen.h"
#include "screens/test_support.h"
#include "widgets/indicators.h"

namespace q47::test {
namespace {

using InfoScreenTest = ScreenTest;

// Rows y to y + 23 of the whole display, for comparing a line of large text.
Picture band(const Picture& picture, int y) {
  return Picture(picture.begin() + kWidth * y, picture.begin() + kWidth * (y + 24));
}

TEST_F(InfoScreenTest, PictureScreensOfferGoOrYesAndNo) {
  struct Case {
    std::uint8_t rezim, errod;
    Keys keys;
    RecordedMsg msg;
  };
  for (const Case& c : std::vector<Case>{
           {255, 0, Keys{}, {0x86, 0}},
           {29, 0, keys({{2, "GO", ""}}), {0x84, 0}},
           {29, 104, keys({{2, "GO", ""}}), {0x84, 0}},
           {12, 0, keys({{2, "GO", ""}}), {0x81, 0}},
           {12, 104, Keys{}, {0x81, 0}},
           {12, 115, keys({{1, "ANO", ""}, {2, "NE", ""}}), {0x81, 0}},
           {12, 5, keys({{2, "GO", ""}}), {0x81, 0}},
       }) {
    DATA3.ERROD = c.errod;
    show({c.rezim});
    const std::string what =
        "REZIM " + std::to_string(c.rezim) + " ERROD " + std::to_string(c.errod);
    ASSERT_EQ(rec.softkeys.size(), 1u) << what;
    EXPECT_EQ(rec.softkeys[0], c.keys) << what;
    EXPECT_EQ(rec.msgs, std::vector<RecordedMsg>{c.msg}) << what;
    EXPECT_TRUE(rec.labels.empty()) << what;
  }
}

TEST_F(InfoScreenTest, PictureLiesOnTheSunkenPanel) {
  show({255});
  const Picture got = snapshot();
  ScrBkgr();
  LogoBkgr();
  Logo(7, 22, LOGO);
  Buttons(ButtonLabels{});
  const Picture want = snapshot();
  // Everything above the message box is the panel with the picture.
  EXPECT_TRUE(Picture(got.begin(), got.begin() + kWidth * 200) ==
              Picture(want.begin(), want.begin() + kWidth * 200));
  EXPECT_EQ(vpixel(8, 195), 1);
  EXPECT_EQ(vpixel(20, 20), 15);
}

TEST_F(InfoScreenTest, TimeScreensShowTheUpperBitsOfTheLastVarByteCentredOn140) {
  struct Case {
    std::uint8_t rezim, last;
    std::string text;
    RecordedMsg msg;
  };
  for (const Case& c : std::vector<Case>{{5, 0x5C, "SETUP 5", {0x82, 0}},
                                         {5, 0xF0, "SETUP 15", {0x82, 0}},
                                         {5, 0x0F, "SETUP 0", {0x82, 0}},
                                         {11, 0x93, "ADJ DIA 9", {0x83, 0}}}) {
    DATA3.VAR = {0x7F, 0xFF, c.last};
    const ButtonLabels keys_with_res = {nullptr, nullptr, "RES",   nullptr,
                                        nullptr, nullptr, nullptr, nullptr};
    show({c.rezim});
    const std::string what = c.text;
    ASSERT_EQ(rec.centred.size(), 1u) << what;
    EXPECT_EQ(rec.centred[0].text, c.text) << what;
    EXPECT_EQ(rec.centred[0].x, 140) << what;
    EXPECT_EQ(rec.centred[0].y, 95) << what;
    EXPECT_EQ(rec.softkeys[0], keys({{2, "RES", ""}})) << what;
    EXPECT_EQ(rec.msgs, std::vector<RecordedMsg>{c.msg}) << what;

    // In the pixels: the text in large black letters, its left edge at 140 - width / 2 + 1.
    const Picture got = snapshot();
    ScrBkgr();
    Buttons(keys_with_res);
    const int width = GetTextWidth(c.text.c_str(), 2);
    Text(static_cast<std::uint16_t>(140 - width / 2 + 1), 95, c.text.c_str(), 2, 0);
    EXPECT_TRUE(band(got, 95) == band(snapshot(), 95)) << what;
    int left = kWidth, right = -1;
    for (int y = 95; y < 119; ++y) {
      for (int x = 0; x < 260; ++x) {
        if (got[y * kWidth + x] != 0) continue;
        left = std::min(left, x), right = std::max(right, x);
      }
    }
    // Centred: the ink's middle within a glyph's side bearing of column 140.
    EXPECT_NEAR((left + right) / 2.0, 140, 3) << what;
  }
}

TEST_F(InfoScreenTest, J1ShowsTheVariableWithoutLabelAndTheBarGraph) {
  put24(DATA3.VAR, -1234);
  show({8});
  ASSERT_EQ(rec.large.size(), 3u);
  EXPECT_EQ(rec.large[0], (RecordedWindow{8, 62, "", "\xAD\xB1\xAE\xB2\xB3\xB4"}));
  EXPECT_TRUE(rec.small.empty());
  EXPECT_EQ(rec.softkeys[0], keys({{1, "SET", ""}}));
  EXPECT_EQ(rec.bars.size(), 1u);
  EXPECT_EQ(rec.msgs, (std::vector<RecordedMsg>{{0x80, 0}}));
}

TEST_F(InfoScreenTest, TextScreensShowTheirModeAndAlwaysTheCharacterDisplay) {
  DATA3.LCD1.fill('A');
  DATA3.LCD2.fill('B');
  struct Case {
    std::uint8_t rezim;
    std::string text;
  };
  for (const Case& c : std::vector<Case>{{22, "DIAGNOSTIC MODE"},
                                         {7, "UNKNOWN MODE"},
                                         {13, "UNKNOWN MODE"},
                                         {254, "UNKNOWN MODE"},
                                         {200, "UNKNOWN MODE"},
                                         {39, "UNKNOWN MODE"}}) {
    for (const std::uint8_t lcd_on : {0, 1}) {
      LCDOn = lcd_on;
      ComErr.store(1);  // no message box, not even the lost link
      DATA3.ERROD = 5;
      show({c.rezim});
      const std::string what =
          "REZIM " + std::to_string(c.rezim) + " LCDOn " + std::to_string(lcd_on);
      ASSERT_EQ(rec.centred.size(), 1u) << what;
      EXPECT_EQ(rec.centred[0].text, c.text) << what;
      EXPECT_EQ(rec.centred[0].x, 135) << what;
      EXPECT_EQ(rec.centred[0].y, 95) << what;
      EXPECT_EQ(rec.centred[0].font, 2) << what;
      EXPECT_EQ(rec.centred[0].colour, 0) << what;
      EXPECT_EQ(rec.old_lcds, 1) << what;  // by the screen, or by the dispatcher with LCDOn
      EXPECT_TRUE(rec.msgs.empty()) << what;
      EXPECT_EQ(rec.softkeys[0], Keys{}) << what;

      // The character display at (3, 213): black bezel, green field, over a plain box area.
      const Picture got = snapshot();
      expect_probes({{3, 213, 0}, {105, 236, 0}, {5, 215, 5}, {150, 220, 14}, {200, 207, 14}},
                    what);
      ScrBkgr();
      Buttons(ButtonLabels{});
      const int width = GetTextWidth(c.text.c_str(), 2);
      Text(static_cast<std::uint16_t>(135 - width / 2 + 1), 95, c.text.c_str(), 2, 0);
      OldLCD(3, 213);
      if (lcd_on == 0) {
        EXPECT_TRUE(got == snapshot()) << what << ": " << differences(got, snapshot());
      } else {
        EXPECT_TRUE(band(got, 95) == band(snapshot(), 95)) << what;
      }
    }
  }
}

}  // namespace
}  // namespace q47::test
