// Pictures for review by eye, as PNG files in the folder given as the only argument (default:
// the current folder; made if missing):
//   graphics_*.png  the visible page after InitGraph, and with a sample of every drawing
//                   primitive refreshed into the window
//   widgets_*.png   composed examples of the widgets on the virtual display: a parameter screen
//                   with a scrolling list, every state of the message box, the axis indicators
//                   with the bar graph in both blink phases
//   screens_*.png   the grinding-cycle screens in their main states, on the virtual display
// Each group starts from the terminal's start state.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "common/report.h"
#include "core/terminal_state.h"
#include "graphics/graphapi.h"
#include "graphics/kamenicky.h"
#include "graphics/png.h"
#include "link/panel_state.h"
#include "link/receiver.h"
#include "link/records.h"
#include "link/tick.h"
#include "screens/screen.h"
#include "widgets/grutil.h"
#include "widgets/indicators.h"
#include "widgets/list.h"
#include "widgets/msg.h"

namespace {

using namespace q47;

// Writes the region as <folder>/<name>.png; says so on stderr when it cannot.
class Album {
 public:
  // The folder must exist before the first save, because fopen creates no directories; main makes
  // it first.
  explicit Album(std::filesystem::path folder) : folder_(std::move(folder)) {}

  void save(PngRegion region, const std::string& name) {
    const std::filesystem::path path = folder_ / (name + ".png");
    const std::vector<std::uint8_t> bytes = encode_png(region);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    // An empty encoding counts as a failure even when the file opens. The open test comes before
    // fwrite, so a null handle never reaches it.
    bool written = file != nullptr && !bytes.empty() &&
                   std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose stands first in the condition so that the handle is closed even after a short write.
    // Its own result counts too, since buffered bytes may fail to reach the disk only at this
    // point.
    if (file != nullptr) written = std::fclose(file) == 0 && written;
    if (!written) fail("cannot write " + path.string());
  }

  // Failure is sticky: a later successful save does not clear it, and the remaining pictures are
  // still attempted. main turns the flag into exit status 1.
  void fail(const std::string& why) {
    report(why);
    failed_ = true;
  }

  bool failed() const { return failed_; }

 private:
  std::filesystem::path folder_;
  bool failed_ = false;
};

// When InitGraph fails, this group is given up without CloseGraph, but main still goes on to the
// groups that save the virtual display.
void graphics_pictures(Album& album) {
  reset_terminal_state();
  if (InitGraph() != 0) {
    album.fail("Malo pameti");
    return;
  }
  // Saved before ClrScr, so that the page is caught as InitGraph leaves it.
  album.save(PngRegion::visible_page, "graphics_initgraph");
  ClrScr(14);
  FillWin(310, 230, 10, 10, 0);  // corners given the other way round
  FillWin(20, 20, 100, 100, 2);
  // The end points run along the four sides of the square 60 to 260 by 20 to 220, centred on 160,
  // 120. With i = 0 and 8 the lines are exact diagonals, with i = 4 (60 + 100 = 160) they are
  // vertical or horizontal, and the rest are steep or shallow slopes. The largest y, 20 + 25 * 8 =
  // 220, still fits in eight bits.
  for (std::uint8_t i = 0; i < 9; ++i) {  // a fan of lines through every case
    Line(160, 120, static_cast<std::uint16_t>(60 + 25 * i), 20, 13);
    Line(160, 120, static_cast<std::uint16_t>(60 + 25 * i), 220, 5);
    Line(160, 120, 60, static_cast<std::uint8_t>(20 + 25 * i), 9);
    Line(160, 120, 260, static_cast<std::uint8_t>(20 + 25 * i), 7);
  }
  DotHLine(20, 100, 110, 15, 0);
  DotVLine(110, 20, 100, 15, 1);
  HLine(20, 100, 105, 12);
  VLine(105, 20, 100, 12);
  for (std::uint16_t x = 20; x < 100; x += 8) Pixel(x, 60, -1);
  // Has to come between the drawing and the save, which reads the visible page.
  Refresh();
  album.save(PngRegion::visible_page, "graphics_primitives");
  CloseGraph();
}

void parameter_list_picture(Album& album) {
  // Names and values are paired by index: entry 9 is "T3=" with "3". A new entry must go into both
  // arrays at the same place, and the count of 17 passed to the first List must follow.
  static const char* const names[] = {
      "FV="_kam, "X0=",  "X1=",  "X2=",  "F1=",  "F2=",  "F3=",  "T1=",  "T2=",
      "T3=",     "Oz1=", "Oz2=", "Oz3=", "Oo1=", "Oo2=", "Oo3=", "ZOFF="};
  static const char* const values[] = {"25.000", "0.300", "0.100", "0.020", "120",  "60",
                                       "20",     "2",     "2",     "3",     "100",  "80",
                                       "50",     "100",   "90",    "70",    "0.000"};
  reset_terminal_state();
  std::uint8_t pos = 0;
  ScrBkgr();
  Label("B1");
  PgmLabel("3");
  Btns = {"ESC", nullptr, "UP", nullptr, "DOWN", nullptr, "SET", "VALUE"};
  Buttons(Btns);
  List(165, 15, 91, 13, names, values, 17, 13, &pos, Highlight::kLightBlue);
  List(25, 63, 120, 3, names, values, 3, 2, nullptr, Highlight::kYellow);
  Msg(16, 13);
  album.save(PngRegion::virtual_display, "widgets_parameter_list");
}

void message_box_pictures(Album& album) {
  struct State {
    const char* name;
    u8 com_err, bity, errod, mode, msg;
  };
  // The first row sets ERROD to 25 together with ComErr, so its picture shows what the box does
  // when both apply at once.
  const State states[] = {
      {"msg_link_lost", 1, 0, 25, 16, 1},
      {"msg_bity", 0, 1, 0, 16, 1},
      {"msg_error_2", 0, 0, 2, 16, 1},
      {"msg_error_57", 0, 0, 57, 16, 1},
      {"msg_warning_116", 0, 0, 116, 16, 1},
      {"msg_warning_124", 0, 0, 124, 16, 1},
      {"msg_help", 0, 0, 0, 16, 1},
      {"msg_help_c", 0, 0, 0, 3, 5},
      {"msg_screen_warning", 0, 0, 0, 200, 123},
      {"msg_empty", 0, 0, 0, 16, 0xFF},
  };
  reset_terminal_state();
  // The start state is restored only once, before the loop. Each row therefore sets all three
  // globals, zeros included, or an error from one picture would carry over into the next.
  for (const State& st : states) {
    ComErr = st.com_err;
    DATA3.BITY = st.bity;
    DATA3.ERROD = st.errod;
    ScrBkgr();
    Msg(st.mode, st.msg);
    album.save(PngRegion::virtual_display, std::string("widgets_") + st.name);
  }
}

void indicator_pictures(Album& album) {
  reset_terminal_state();
  // Both texts must be at least 16 characters long, because the loop below copies exactly 16 by
  // index and does not check the length.
  const std::string lcd1 = "Q47  READY  AUTO";
  const std::string lcd2 = "X  12.345 Z -3.5";
  for (std::size_t i = 0; i < 16; ++i) {
    DATA3.LCD1[i] = static_cast<u8>(lcd1[i]);
    DATA3.LCD2[i] = static_cast<u8>(lcd2[i]);
  }
  // Must follow the copy loop, which would otherwise put the final '5' of lcd2 back in this
  // position.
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
  album.save(PngRegion::virtual_display, "widgets_indicators_bar_graph");

  ScrBkgr();
  ZBarGraph(116, 0, 233, 0x33 | 0x80);
  album.save(PngRegion::virtual_display, "widgets_bar_graph_bright_phase");
  // This picture repeats the previous one with the same arguments, 0x33 | 0x80 = 0xB3, so bflag
  // alone accounts for the difference between the two.
  bflag = 0;
  ScrBkgr();
  ZBarGraph(116, 0, 233, 0x33 | 0x80);
  album.save(PngRegion::virtual_display, "widgets_bar_graph_dark_phase");
}

// Big-endian fields of the records.
void put24(s24be& field, std::int32_t value) {
  // Going through unsigned gives the two's complement bits, of which the low 24 are stored: -500
  // becomes FF FE 0C. Values outside -8388608 to 8388607 would lose their upper bits without
  // notice.
  const auto v = static_cast<std::uint32_t>(value);
  field = {static_cast<u8>(v >> 16), static_cast<u8>(v >> 8), static_cast<u8>(v)};
}
// High byte first: 300 is stored as 01 2C.
void put16(u16be& field, std::uint16_t value) {
  field = {static_cast<u8>(value >> 8), static_cast<u8>(value)};
}

// The record values are filled in once and stay the same for the whole group; the loop changes
// only the six values that select a screen and its state.
void cycle_screen_pictures(Album& album) {
  reset_terminal_state();
  DATA3.PROGRAM = 3;
  put24(DATA1.FV, 12345);
  put24(DATA1.X0, -500);
  put24(DATA1.X1, 1500);
  put24(DATA1.X2, 2500);
  put16(DATA1.F1, 300);
  put16(DATA1.F2, 200);
  put16(DATA1.F3, 100);
  DATA1.T1 = 3;
  DATA1.ORZ1 = 100;
  put24(DATA1.LUNP2, 20);
  put24(DATA1.OFFS, -12);
  put24(DATA3.XOSA, 45678);
  put24(DATA3.ZOSA, -1234);
  put24(DATA3.XOSX, 1000);
  put24(DATA3.XABS, 250);
  DATA3.OVRD = 100;
  put24(DATA3.LKON, 100000);
  put24(DATA3.PUSTUL, 30000);
  put24(DATA3.LUSTUL, -20000);
  DATA3.UVRATE = 0x90;
  DATA3.TIMEUVL = 2;
  DATA3.TIMEUVP = 5;
  DATA6.ZPUVR = 1;
  struct Look {
    const char* name;
    u8 lcd_on, rezim, parametr, aut_stav, tch_stav, tlac;
  };
  // Rows may share a REZIM and differ elsewhere: B1_p22, B1_p1 and B1_lcd all use 26, with
  // PARAMETR 22, 1 and 6, and only the last sets LCDOn.
  const Look looks[] = {
      {"B1_p22", 0, 26, 22, 0, 0, 0x11}, {"B1_p1", 0, 26, 1, 0, 0, 0x18},
      {"D1_aut3", 0, 27, 0, 3, 7, 0},    {"D1_adjust", 0, 27, 0, 0, 0, 0x80},
      {"B5_p1", 0, 35, 1, 0, 0, 0x11},   {"D5", 0, 34, 0, 0, 0, 0},
      {"B3_tch0", 0, 4, 0, 0, 0, 0},     {"B3_tch3", 0, 4, 0, 0, 3, 0x10},
      {"B4_tch4", 0, 10, 0, 0, 4, 0},    {"D3", 0, 2, 0, 0, 0, 0x80},
      {"D4_z", 0, 9, 0, 2, 0, 0x28},     {"B1_lcd", 1, 26, 6, 0, 0, 0x10},
  };
  for (const Look& l : looks) {
    // Screen takes no arguments, so all six globals must be set before it is called. Assigning
    // every one also keeps a row independent of the order of the table.
    LCDOn = l.lcd_on;
    DATA3.REZIM = l.rezim;
    DATA3.PARAMETR = l.parametr;
    DATA3.AUT_STAV = l.aut_stav;
    DATA3.TCH_STAV = l.tch_stav;
    DATA3.TLAC = l.tlac;
    Screen();
    album.save(PngRegion::virtual_display, std::string("screens_") + l.name);
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  set_reporter("q47pictures", stderr_sink);
  const std::filesystem::path folder = argc > 1 ? argv[1] : ".";
  std::error_code error;
  // This overload reports through error instead of throwing, and a folder that already exists is
  // not an error.
  std::filesystem::create_directories(folder, error);
  if (error) {
    report("cannot make the folder " + folder.string() + ": " + error.message());
    return 1;
  }
  Album album(folder);
  graphics_pictures(album);
  parameter_list_picture(album);
  message_box_pictures(album);
  indicator_pictures(album);
  cycle_screen_pictures(album);
  // Reached even after failed pictures, so one run reports every file it could not write.
  return album.failed() ? 1 : 0;
}
