// Composed examples of the widgets as PNG pictures of the virtual display, for review by eye:
// a parameter screen with a scrolling list, every state of the message box and the axis
// indicators with the bar graph. The files go to widgets_pictures/ in the working folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "graphics/kamenicky.h"
#include "graphics/png.h"
#include "link/receiver.h"
#include "link/records.h"
#include "link/tick.h"
#include "widgets/grutil.h"
#include "widgets/indicators.h"
#include "widgets/list.h"
#include "widgets/msg.h"
#include "widgets/test_support.h"

namespace q47::test {
namespace {

class PictureTest : public WidgetTest {
 protected:
  // Encodes the virtual display as it stands, so the call belongs after the last drawing step. A
  // failed ASSERT_FALSE leaves only this function; the calling test goes on.
  static void write_picture(const std::string& name) {
    const std::vector<std::uint8_t> png = encode_png(PngRegion::virtual_display);
    ASSERT_FALSE(png.empty()) << name;
    const std::filesystem::path folder = "widgets_pictures";
    // Succeeds without effect when the folder already exists, so each picture can ask for it.
    std::filesystem::create_directories(folder);
    // Binary mode keeps bytes of the PNG that look like line ends from being translated on
    // platforms that do so.
    std::ofstream out(folder / (name + ".png"), std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    EXPECT_TRUE(out.good()) << name;
  }
};

TEST_F(PictureTest, ParameterScreenWithScrollingList) {
  static const char* const names[] = {
      "FV="_kam, "X0=", "X1=", "X2=", "F1=", "F2=", "F3=", "T1=", "T2=", "T3=", "Oz1=",
      "Oz2=", "Oz3=", "Oo1=", "Oo2=", "Oo3=", "ZOFF="};
  static const char* const values[] = {
      "25.000", "0.300", "0.100", "0.020", "120", "60", "20", "2", "2", "3", "100",
      "80", "50", "100", "90", "70", "0.000"};
  // Selection 13 does not fit in a window at 0, so List moves this to 1 and "X0=" becomes the top
  // row.
  std::uint8_t pos = 0;
  ScrBkgr();
  Label("B1");
  PgmLabel("3");
  Btns = {"ESC", nullptr, "UP", nullptr, "DOWN", nullptr, "SET", "VALUE"};
  Buttons(Btns);
  List(165, 15, 91, 13, names, values, 17, 13, &pos, Highlight::kLightBlue);
  // Three entries in three rows need no scrolling, so no position is passed.
  List(25, 63, 120, 3, names, values, 3, 2, nullptr, Highlight::kYellow);
  // Index 13 of HelpB1 is the text for Oo1, the entry selected in the long list; the two numbers
  // must change together.
  Msg(16, 13);
  write_picture("parameter_list");
}

TEST_F(PictureTest, MessageBoxStates) {
  struct State {
    const char* name;
    u8 com_err, bity, errod, mode, msg;
  };
  const std::vector<State> states = {
      {"msg_link_lost", 1, 0, 25, 16, 1},  {"msg_bity", 0, 1, 0, 16, 1},
      {"msg_error_2", 0, 0, 2, 16, 1},     {"msg_error_57", 0, 0, 57, 16, 1},
      {"msg_warning_116", 0, 0, 116, 16, 1}, {"msg_warning_124", 0, 0, 124, 16, 1},
      {"msg_help", 0, 0, 0, 16, 1},        {"msg_help_c", 0, 0, 0, 3, 5},
      {"msg_screen_warning", 0, 0, 0, 200, 123}, {"msg_empty", 0, 0, 0, 16, 0xFF},
  };
  for (const State& st : states) {
    // All three globals are set for each state, otherwise an error from one picture would hide the
    // help in a later one.
    ComErr = st.com_err;
    DATA3.BITY = st.bity;
    DATA3.ERROD = st.errod;
    ScrBkgr();
    Msg(st.mode, st.msg);
    write_picture(st.name);
  }
}

TEST_F(PictureTest, AxisIndicatorsAndBarGraph) {
  const std::string lcd1 = "Q47  READY  AUTO";
  const std::string lcd2 = "X  12.345 Z -3.5";
  // Both strings are exactly 16 characters long, which the loop relies on; no terminator is
  // copied.
  for (std::size_t i = 0; i < 16; ++i) {
    DATA3.LCD1[i] = static_cast<u8>(lcd1[i]);
    DATA3.LCD2[i] = static_cast<u8>(lcd2[i]);
  }
  DATA3.LCD2[15] = 0x07;  // shown blank
  bflag = 0xFF;
  ScrBkgr();
  Label("DA");
  // Axis labels and values in the large font's compact 14-row glyphs, as the screens write them.
  WinL(8, 62, "\xD8", "\xB1\xB2\xB5\xAE\xB3\xB4\xB0");
  WinS(8, 100, "Override", "100%");
  WinS(88, 100, "Offset", "-12");
  HandWheel(150, 98, 3);
  WinL(8, 122, "\xDA", "\xAD\xB3\xAE\xB5\xB0\xB0");
  PgmInfo(25, 152, 236, "Program 3: zapich"_kam);
  ZBarGraph(100, 110, 50, 0x01);
  OldLCD(3, 213);
  write_picture("indicators_bar_graph");

  ScrBkgr();
  // The arguments match those of the dark picture below, so the two differ only through bflag.
  ZBarGraph(116, 0, 233, 0x33 | 0x80);
  write_picture("bar_graph_bright_phase");
  bflag = 0;
  ScrBkgr();
  ZBarGraph(116, 0, 233, 0x33 | 0x80);
  write_picture("bar_graph_dark_phase");
}

}  // namespace
}  // namespace q47::test
