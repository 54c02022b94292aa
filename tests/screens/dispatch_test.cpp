// The dispatcher: which screen each mode byte selects, the soft-key table cleared on every
// pass, the start state, the character display and diagnostic line laid over any screen, and
// the one copy of the finished picture to the visible page.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "graphics/graphapi.h"
#include "graphics/text.h"
#include "link/panel_state.h"
#include "link/receiver.h"
#include "screens/screen.h"
#include "screens/screens.h"
#include "screens/test_support.h"
#include "widgets/indicators.h"

namespace q47::test {
namespace {

using DispatchTest = ScreenTest;

TEST_F(DispatchTest, EveryModeByteSelectsItsScreenAndTheRestShowX) {
  const std::map<int, ScreenOperation> screens = {
      {0, ScrA1},  {1, ScrE1},  {2, ScrD3},  {3, ScrC},   {4, ScrB3},   {5, ScrJ3},   {6, ScrD7},
      {8, ScrJ1},  {9, ScrD4},  {10, ScrB4}, {11, ScrJ4}, {12, ScrJ2},  {14, ScrB10}, {16, ScrD10},
      {21, ScrD6}, {22, ScrJ6}, {26, ScrB1}, {27, ScrD1}, {28, ScrB6},  {29, ScrJ5},  {31, ScrB7},
      {32, ScrD2}, {33, ScrB2}, {34, Wx},    {35, Wx},    {38, ScrB11}, {255, ScrJ7},
  };
  for (int rezim = 0; rezim < 256; ++rezim) {
    const auto it = screens.find(rezim);
    const ScreenOperation want = it != screens.end() ? it->second : ScrX;
    EXPECT_EQ(screen_operation(static_cast<u8>(rezim)), want) << "REZIM " << rezim;
  }
}

TEST_F(DispatchTest, StartStateShowsTheStartPictureWithoutMessages) {
  LCDOn = 1;
  B1Pos = D1Pos = PPos = PgmListCPos = B10APos = B10BPos = 3;
  ComErr.store(1);
  DATA3.REZIM = 26;
  DATA3.ERROD = 7;
  DATA3.BITY = 1;
  InitScr();
  EXPECT_EQ(LCDOn, 0);
  EXPECT_EQ(B1Pos + D1Pos + PPos + PgmListCPos + B10APos + B10BPos, 0);
  EXPECT_EQ(ComErr.load(), 0);
  EXPECT_EQ(DATA3.REZIM, 0xFF);
  EXPECT_EQ(DATA3.ERROD, 0);
  EXPECT_EQ(DATA3.BITY, 0);
  EXPECT_EQ(screen_operation(DATA3.REZIM), ScrJ7);
}

TEST_F(DispatchTest, SoftKeysAreClearedOnEveryPass) {
  DATA3.REZIM = 26;
  DATA3.PARAMETR = 22;
  pass();
  ASSERT_EQ(rec.softkeys.size(), 1u);
  EXPECT_EQ(rec.softkeys[0][4], "SET");
  // The touch step 2 sets only F4: the SET and RES of the last pass are gone.
  DATA3.REZIM = 4;
  DATA3.TCH_STAV = 2;
  pass();
  ASSERT_EQ(rec.softkeys.size(), 1u);
  EXPECT_EQ(rec.softkeys[0], (Keys{"", "", "", "", "", "", "X/Z", ""}));
  // Whatever was left in the table before the pass.
  Btns.fill("junk");
  DATA3.REZIM = 34;
  pass();
  EXPECT_EQ(rec.softkeys[0], (Keys{"", "", "", "", "", "", "X/Z", ""}));
}

TEST_F(DispatchTest, ModesThirtyFourAndThirtyFiveShareWxAndEndOnDifferentScreens) {
  DATA3.PARAMETR = 1;
  DATA3.REZIM = 34;
  pass();
  EXPECT_TRUE(rec.lists.empty());
  EXPECT_TRUE(rec.msgs.empty());
  ASSERT_FALSE(rec.texts.empty());
  EXPECT_EQ(rec.texts[0].text, "\x31\x32\x15\x24\x25");
  DATA3.REZIM = 35;
  pass();
  ASSERT_EQ(rec.lists.size(), 1u);
  EXPECT_EQ(rec.lists[0].n, 20);
  EXPECT_EQ(rec.texts[0].text, "\x31\x32\x15\x22\x23");
}

// The top rows of the virtual display: the diagnostic line and nothing else of any screen.
Picture top_rows(const Picture& picture) {
  return Picture(picture.begin(), picture.begin() + kWidth * 10);
}

TEST_F(DispatchTest, DiagnosticLineShowsTheStatusBytesAtColumns3And57And120) {
  DATA3.REZIM = 0x21;
  DATA3.PROGRAM = 3;
  DATA3.PARAMETR = 5;
  DATA3.ZSTAV = 0x0A;
  LCDOn = 1;
  pass();
  const Picture got = snapshot();
  ASSERT_GE(rec.texts.size(), 3u);
  const auto n = rec.texts.size();
  EXPECT_EQ(rec.texts[n - 3].text, "21 03 05 ");
  EXPECT_EQ(rec.texts[n - 2].text, "00 00 0A ");
  EXPECT_EQ(rec.texts[n - 1].text, "00 ");

  // The same texts drawn on the bare background, font 1, black.
  ScrBkgr();
  Text(3, 0, "21 03 05 ", 1, 0);
  Text(57, 0, "00 00 0A ", 1, 0);
  Text(120, 0, "00 ", 1, 0);
  EXPECT_TRUE(top_rows(got) == top_rows(snapshot()));

  // Each text starts at its column: black pixels first appear there (the digit 2 and 0 start in
  // their first column) and the gaps between the texts stay background.
  auto first_black = [&](int from, int to) {
    for (int x = from; x <= to; ++x)
      for (int y = 1; y < 10; ++y)
        if (got[y * kWidth + x] == 0) return x;
    return -1;
  };
  const int w1 = GetTextWidth("21 03 05 ", 1), w2 = GetTextWidth("00 00 0A ", 1);
  EXPECT_GE(first_black(0, 56), 3);
  EXPECT_LE(first_black(0, 56), 4);
  EXPECT_GE(first_black(3 + w1, 119), 57);
  EXPECT_LE(first_black(3 + w1, 119), 58);
  EXPECT_GE(first_black(57 + w2, 200), 120);
  EXPECT_LE(first_black(57 + w2, 200), 121);
  EXPECT_EQ(first_black(125 + GetTextWidth("00 ", 1), 319), -1);
}

TEST_F(DispatchTest, CharacterDisplayAndDiagnosticLineOnlyWhileSwitchedOn) {
  DATA3.REZIM = 26;
  DATA3.LCD1.fill('A');
  pass();
  EXPECT_EQ(rec.old_lcds, 0);
  EXPECT_TRUE(all_colour(1, 1, 318, 9, 14));  // nothing in the top rows
  EXPECT_NE(vpixel(4, 215), 0);               // the message box, no bezel
  LCDOn = 1;
  pass();
  EXPECT_EQ(rec.old_lcds, 1);
  EXPECT_EQ(vpixel(3, 213), 0);  // bezel of the character display, over the message box
  EXPECT_EQ(vpixel(105, 236), 0);
  EXPECT_EQ(vpixel(5, 215), 5);  // its green field
  EXPECT_FALSE(all_colour(1, 1, 318, 9, 14));
  LCDOn = 0;
  pass();
  EXPECT_EQ(rec.old_lcds, 0);
}

TEST_F(DispatchTest, FinishedPictureIsCopiedToTheVisiblePage) {
  DATA3.REZIM = 26;
  DATA3.PARAMETR = 6;
  LCDOn = 1;
  pass();
  for (int y = 0; y < kHeight; y += 7) {
    for (int x = 0; x < kWidth; x += 3) {
      ASSERT_EQ(GetPixel(static_cast<std::uint16_t>(16 + x), static_cast<std::uint16_t>(120 + y)),
                vpixel(x, y))
          << x << ", " << y;
    }
  }
}

}  // namespace
}  // namespace q47::test
