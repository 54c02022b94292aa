// The message and help box: what it shows for each state of the link, the controller's error
// and warning, and the screen's mode, in which colours and on which rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/graphapi.h"
#include "graphics/kamenicky.h"
#include "graphics/text.h"
#include "link/receiver.h"
#include "link/records.h"
#include "widgets/grutil.h"
#include "widgets/msg.h"
#include "widgets/test_support.h"

namespace q47::test {
namespace {

using MsgTest = WidgetTest;

// Selects what draw_expected adds to the groove: nothing, a filled field with centred lines, or
// the help symbol with lines beside it.
enum class Shows { kGroove, kMessage, kHelp };

// One row pairs the inputs of a Msg call with the look they must give. The three state bytes reach
// Msg through globals, mode and msg as its arguments; the remaining members serve only the
// reference picture and the checks.
struct MsgCase {
  const char* what;
  u8 com_err, bity, errod;
  u8 mode, msg;
  Shows shows;
  int fill;  // colour of the field, -1: the background stays
  int colour;
  // For a message, null here means a filled field without text, as for error 15, whose table entry
  // is empty.
  const char* first;
  const char* second;
};

// Lies below the colour indexes 0 to 15, so it cannot be taken for one of them.
constexpr int kNoFill = -1;

// Five layers share one place, so their order decides the colour wherever strokes overlap. Char
// sets a single glyph, so the right half needs its own start at 26, which is 14 columns after the
// left one.
void draw_help_symbol() {
  Text(12, 207, "\x16\x17", 3, 0);
  Text(12, 207, "\x18\x19", 3, 11);
  Char(12, 207, 0x1A, 3, 7);
  Char(26, 207, 0x1B, 3, 6);
  Text(12, 207, "\x1C\x1D", 3, 13);
}

// What the box must look like, built from the groove, the field and the lines at their rows.
void draw_expected(const MsgCase& c) {
  Box(8, 203, 261, 229);
  // The field starts two pixels inside the groove's corner at the left and top, but ends one pixel
  // inside it at the right and bottom.
  if (c.fill != kNoFill) FillWin(10, 205, 260, 228, static_cast<std::int8_t>(c.fill));
  const auto colour = static_cast<std::int8_t>(c.colour);
  // A lone line sits on row 210, midway between the rows 205 and 215 of a pair. Column 135 is the
  // middle of the field, (10 + 260) / 2.
  if (c.shows == Shows::kMessage && c.first != nullptr) {
    if (c.second == nullptr) {
      CText(135, 210, c.first, 1, colour);
    } else {
      CText(135, 205, c.first, 1, colour);
      CText(135, 215, c.second, 1, colour);
    }
  }
  // Unlike a message, a single line of help stays on the upper row 205, and the background is not
  // filled.
  if (c.shows == Shows::kHelp) {
    draw_help_symbol();
    Text(43, 205, c.first, 1, 0);
    if (c.second != nullptr) Text(43, 215, c.second, 1, 0);
  }
}

// ERROD below 100 is an error code and from 100 a warning, whose text is entry code - 100: 116
// gives WarnMsg[16], "Q47 -> PC". Mode 200 takes msg as such a code too, so 123 gives entry 23,
// the last one. In the table modes msg is the index itself, as mode 16 with 1 gives HelpB1[1]. The
// rows named "last" and "beyond" stand on either side of a table's end: 17 and 18 for the 18 texts
// of HelpB2.
const MsgCase kCases[] = {
    // Precedence: link lost, then the BITY warning, then the error, the warning, the help.
    {"link lost over error", 1, 0, 25, 16, 1, Shows::kMessage, 7, 0,
     "Obrazovka není aktualizována"_kam, nullptr},
    {"link lost over BITY", 1, 1, 0, 16, 1, Shows::kMessage, 7, 0,
     "Obrazovka není aktualizována"_kam, nullptr},
    {"BITY over error", 0, 1, 2, 16, 1, Shows::kMessage, 9, 13,
     "POZOR, některá data nebo polohy os "_kam, "mohou být změněny"_kam},
    {"BITY with no error", 0, 0x03, 0, 48, 0, Shows::kMessage, 9, 13,
     "POZOR, některá data nebo polohy os "_kam, "mohou být změněny"_kam},
    {"error over help", 0, 0, 1, 16, 1, Shows::kMessage, 9, 13,
     "ERROR 1: Během pohybu os vypnuto"_kam, nullptr},
    {"error in two lines", 0, 0, 2, 48, 0, Shows::kMessage, 9, 13, "ERROR 2: Přední poloha "_kam,
     "kuličkového šroubu"_kam},
    {"last error text", 0, 0, 50, 48, 0, Shows::kMessage, 9, 13, "ERROR 50: Hodnota je mimo"_kam,
     " očekávané hranice."_kam},
    {"error without text", 0, 0, 15, 16, 1, Shows::kMessage, 9, 13, nullptr, nullptr},
    {"warning over help", 0, 0, 100, 16, 1, Shows::kMessage, 13, 0, "Napájení je vypnuto"_kam,
     "Stiskni START a GO"},
    {"warning over the screen's warning", 0, 0, 103, 200, 123, Shows::kMessage, 13, 0, "Stiskni GO",
     nullptr},
    {"warning in one line", 0, 0, 116, 48, 0, Shows::kMessage, 13, 0, "Q47 -> PC", nullptr},
    {"other BITY bits", 0, 0xFE, 0, 48, 0, Shows::kGroove, kNoFill, 0, nullptr, nullptr},
    // The screen's own content.
    {"help in two lines", 0, 0, 0, 16, 1, Shows::kHelp, kNoFill, 0,
     "X0 = Přídavek na broušení +"_kam, "     bezpečnost"_kam},
    {"help in one line", 0, 0, 0, 224, 0, Shows::kHelp, kNoFill, 0, "P1 = BAD X", nullptr},
    {"mode 3 shows HelpC[1]", 0, 0, 0, 3, 5, Shows::kHelp, kNoFill, 0,
     "SD  prumer brusneeho kotouce", nullptr},
    {"mode 3 without help", 0, 0, 0, 3, 0xFF, Shows::kGroove, kNoFill, 0, nullptr, nullptr},
    {"no help", 0, 0, 0, 16, 0xFF, Shows::kGroove, kNoFill, 0, nullptr, nullptr},
    {"mode without help", 0, 0, 0, 48, 0, Shows::kGroove, kNoFill, 0, nullptr, nullptr},
    {"screen warning", 0, 0, 0, 200, 123, Shows::kMessage, 13, 0,
     "Nesoulad konfigurací programu"_kam, " displeje a systemu"},
    {"screen warning 122", 0, 0, 0, 200, 122, Shows::kMessage, 13, 0, "Probíhá ucení"_kam, nullptr},
    {"HelpB2 last", 0, 0, 0, 17, 17, Shows::kHelp, kNoFill, 0, "Oo3 = override otáčení vřetene"_kam,
     "      do nuly [%]"},
    {"HelpB6 last", 0, 0, 0, 21, 1, Shows::kHelp, kNoFill, 0, "T = Vyjiskření v nule"_kam, nullptr},
    {"HelpB7 last", 0, 0, 0, 22, 2, Shows::kHelp, kNoFill, 0,
     "DW = Počet vyjiskřovacích zdvihů"_kam, "     v nule"},
    {"HelpB10 last", 0, 0, 0, 25, 11, Shows::kHelp, kNoFill, 0, "SPE1 = rychlost přesunu"_kam,
     nullptr},
    {"HelpB11 last", 0, 0, 0, 26, 2, Shows::kHelp, kNoFill, 0, "NXD = Počet orovnání"_kam, nullptr},
    {"HelpB5 last", 0, 0, 0, 35, 9, Shows::kHelp, kNoFill, 0, "X8 = Pozice",
     "     vztažená k absolutní ose A"_kam},
    {"HelpJ4", 0, 0, 0, 131, 0, Shows::kHelp, kNoFill, 0, "Poloha diamantu se nastaví"_kam,
     nullptr},
    {"HelpP last", 0, 0, 0, 224, 58, Shows::kHelp, kNoFill, 0, "P59 = ", nullptr},
    // Codes without a text show their number; help beyond its table shows nothing.
    {"error 51", 0, 0, 51, 16, 1, Shows::kMessage, 9, 13, "ERROR 51", nullptr},
    {"error 57", 0, 0, 57, 48, 0, Shows::kMessage, 9, 13, "ERROR 57", nullptr},
    {"error 99", 0, 0, 99, 48, 0, Shows::kMessage, 9, 13, "ERROR 99", nullptr},
    {"warning 124", 0, 0, 124, 48, 0, Shows::kMessage, 13, 0, "WARNING 124", nullptr},
    {"warning 255", 0, 0, 255, 16, 1, Shows::kMessage, 13, 0, "WARNING 255", nullptr},
    {"screen warning 124", 0, 0, 0, 200, 124, Shows::kMessage, 13, 0, "WARNING 124", nullptr},
    {"screen warning 99", 0, 0, 0, 200, 99, Shows::kMessage, 13, 0, "WARNING 99", nullptr},
    {"HelpB1 beyond", 0, 0, 0, 16, 17, Shows::kGroove, kNoFill, 0, nullptr, nullptr},
    {"HelpB2 beyond", 0, 0, 0, 17, 18, Shows::kGroove, kNoFill, 0, nullptr, nullptr},
    {"HelpB5 beyond", 0, 0, 0, 35, 10, Shows::kGroove, kNoFill, 0, nullptr, nullptr},
    {"HelpB6 beyond", 0, 0, 0, 21, 2, Shows::kGroove, kNoFill, 0, nullptr, nullptr},
    {"HelpB7 beyond", 0, 0, 0, 22, 3, Shows::kGroove, kNoFill, 0, nullptr, nullptr},
    {"HelpB10 beyond", 0, 0, 0, 25, 12, Shows::kGroove, kNoFill, 0, nullptr, nullptr},
    {"HelpB11 beyond", 0, 0, 0, 26, 3, Shows::kGroove, kNoFill, 0, nullptr, nullptr},
    {"HelpJ4 beyond", 0, 0, 0, 131, 1, Shows::kGroove, kNoFill, 0, nullptr, nullptr},
    {"HelpP beyond", 0, 0, 0, 224, 59, Shows::kGroove, kNoFill, 0, nullptr, nullptr},
};

// Writes all three globals for each case, zeros included, so no state carries over from the row
// before.
void set_state(const MsgCase& c) {
  ComErr = c.com_err;
  DATA3.BITY = c.bity;
  DATA3.ERROD = c.errod;
}

TEST_F(MsgTest, ShowsTheMostUrgentStateInItsColoursAndRows) {
  for (const MsgCase& c : kCases) {
    set_state(c);
    expect_same_picture([&] { Msg(c.mode, c.msg); }, [&] { draw_expected(c); }, c.what);
    // The comparison restored the earlier display, so Msg draws once more on a plain background
    // for the probes below.
    paint_virtual(kBackground);
    Msg(c.mode, c.msg);
    const int field = c.fill == kNoFill ? kBackground : c.fill;
    // Two opposite corners of the field and two pixels of the groove are checked against plain
    // numbers, because the reference picture itself relies on Box and FillWin.
    expect_probes({{10, 205, field}, {260, 228, field}, {9, 204, 15}, {8, 203, 1}}, c.what);
    if (c.shows != Shows::kGroove && c.first != nullptr) {
      // A text that left no pixel in either picture would still compare equal, so at least one
      // pixel of its colour must be there.
      EXPECT_GT(count_colour(10, 205, 260, 228, c.colour), 0) << c.what << ": text drawn";
    }
  }
}

TEST_F(MsgTest, SecondCallInAPassLeavesTheWarningStanding) {
  const Picture warning = picture_of([] { Msg(200, 123); });
  // The reference puts back the pixels of the first call alone, so any pixel that Msg(32, 0)
  // changes shows up as a difference.
  expect_same_picture(
      [] {
        Msg(200, 123);
        Msg(32, 0);
      },
      [&] { restore(warning); }, "Msg(200, 123) then Msg(32, 0)");
}

}  // namespace
}  // namespace q47::test
