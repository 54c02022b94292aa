// The program screen and the machine-parameter list, seen through the widget calls: the number
// tile, the marked row and scroll position of the program list, the soft keys, the information
// line, the hand wheel and the message box; and the list positions probed in the pixels.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "graphics/kamenicky.h"
#include "screens/screen.h"
#include "screens/test_support.h"

namespace q47::test {
namespace {

constexpr RecordedWheel kListWheel{8, 64, 0};
constexpr RecordedWheel kInfoWheel{8, 172, 0};

struct Program {
  std::uint8_t program, typ_pgm = 0, bity = 0, erro = 0, tlac = 0;
};

struct Case {
  Program pgm;
  std::optional<std::string> tile;  // nullopt: no number tile
  std::uint8_t sel;
  Keys keys;
  std::optional<std::string> info;  // nullopt: no information line
  RecordedWheel wheel;
  std::vector<RecordedMsg> msgs;
};

class ProgramScreenTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    DATA1.FV = {0x00, 0x63, 0x9C};  // 25.500
    put16(DATA1.F1, 0x01FE);        // SPEED 510, INCL -2
    put16(DATA1.F2, 0x0003);        // INCP 3
    put24(DATA3.VAR, -4711);
  }

  // Screen C on program 32 (Parametry), then on the machine parameter.
  void show_parameter(std::uint8_t parametr, std::uint8_t tlac) {
    show_program({32, 0, 0, 0, tlac});
    show({3, parametr, 0, 0, tlac});
  }

  void show_program(const Program& p) {
    DATA3.TYP_PGM = p.typ_pgm;
    DATA3.BITY = p.bity;
    DATA3.ERROD = p.erro;
    DATA3.PROGRAM = p.program;
    show({3, 0, 0, 0, p.tlac});
  }
};

const std::vector<RecordedMsg> kPlain = {{0x20, 0}};
const std::vector<RecordedMsg> kMismatch = {{200, 123}, {0x20, 0}};

TEST_F(ProgramScreenTest, EachProgramShowsItsRowTileKeysAndInformation) {
  const std::string fv = "  FV = 25.500";
  const Case cases[] = {
      {{3, 9}, "A3", 3, {}, "Podélné broušení"_kam + fv, kListWheel, kPlain},
      {{3, 36, 0x02}, "P3", 3, {}, "Postupný zápich"_kam + fv, kListWheel, kPlain},
      {{3, 36}, "P3", 3, {}, "Zápich"_kam + fv, kListWheel, kPlain},
      {{0, 19}, "#0", 0, {}, "Podélné broušení"_kam + fv, kListWheel, kPlain},  // bit 0x01
      {{9, 65, 0x02}, "W9", 9, {}, "Podélné broušení"_kam + fv, kListWheel, kPlain},
      {{6, 18, 0x02}, "#6", 6, {}, "Zápich"_kam + fv, kListWheel, kPlain},  // no bit 0x20
      {{7, 50, 0x02}, "#7", 7, {}, "Postupný zápich"_kam + fv, kListWheel, kPlain},
      {{4, 77}, " 4", 4, {}, "Podélné broušení"_kam + fv, kListWheel, kPlain},
      {{5, 4, 0, 109}, "P5", 5, {}, "Zápich"_kam, kListWheel, kPlain},
      {{10}, "A", 10, {}, "Podélné broušení  INCL = -2  INCP = 3"_kam, kListWheel, kPlain},
      {{11}, "P", 11, {}, "Zápich  SPEED = 510"_kam, kListWheel, kPlain},
      {{12}, std::nullopt, 12, {}, std::nullopt, kListWheel, kMismatch},
      {{13}, "G", 12, {}, std::nullopt, kListWheel, kPlain},
      {{15}, std::nullopt, 13, {}, std::nullopt, kListWheel, kMismatch},
      {{16}, "\x44\x7F\x41", 13, keys({{2, "ADJ", "DIA"}}), std::nullopt, kListWheel, kPlain},
      {{21}, std::nullopt, 14, {}, std::nullopt, kListWheel, kMismatch},
      {{22}, std::nullopt, 14, {}, std::nullopt, kListWheel, kPlain},
      {{23},
       std::nullopt,
       15,
       keys({{2, "RES", ""}, {3, "SET", ""}}),
       "B = -4.711  mm",
       kListWheel,
       kPlain},
      // The width's hand wheel always carries the 100x legend; the password's none.
      {{23, 0, 0, 0, 0x01},
       std::nullopt,
       15,
       keys({{2, "RES", ""}, {3, "SET", ""}}),
       "B = -4.711  mm",
       RecordedWheel{8, 172, 3},
       kPlain},
      {{31}, std::nullopt, 16, keys({{2, "SET", "UP"}}), std::nullopt, kListWheel, kPlain},
      {{32}, std::nullopt, 17, keys({{3, "SET", ""}}), std::nullopt, kListWheel, kPlain},
      {{32, 0, 0, 0, 0x01},
       std::nullopt,
       17,
       keys({{3, "SET", ""}}),
       "Zadej heslo: -4711",
       kInfoWheel,
       kPlain},
      {{14}, std::nullopt, kNoRow8, {}, std::nullopt, kListWheel, kPlain},
      {{20}, std::nullopt, kNoRow8, {}, std::nullopt, kListWheel, kPlain},
      {{33}, std::nullopt, kNoRow8, {}, std::nullopt, kListWheel, kPlain},
      {{255}, std::nullopt, kNoRow8, {}, std::nullopt, kListWheel, kPlain},
  };
  for (const Case& c : cases) {
    show_program(c.pgm);
    const std::string what = "PROGRAM " + std::to_string(c.pgm.program) + " TYP_PGM " +
                             std::to_string(c.pgm.typ_pgm) + " TLAC " + std::to_string(c.pgm.tlac);
    expect_shows({c.keys, {c.sel}, {c.wheel}, c.msgs}, what);
    EXPECT_TRUE(rec.labels.empty()) << what;
    ASSERT_EQ(rec.lists.size(), 1u) << what;
    EXPECT_EQ(rec.lists[0].n, 18) << what;
    EXPECT_EQ(rec.tiles, c.tile ? std::vector<std::string>{*c.tile} : std::vector<std::string>{})
        << what;
    // The information line is always the window at (25, 178), 236 wide.
    const std::vector<RecordedInfo> info =
        c.info ? std::vector<RecordedInfo>{{25, 178, 236, *c.info}} : std::vector<RecordedInfo>{};
    EXPECT_EQ(rec.infos, info) << what;
    // The tile and the line window in the pixels: a yellow tile, a white window.
    EXPECT_EQ(vpixel(70, 20) == 13, c.tile.has_value()) << what;
    EXPECT_EQ(count_colour(26, 179, 260, 193, 15) > 1000, c.info.has_value()) << what;
  }
}

TEST_F(ProgramScreenTest, ProgramListKeepsItsScrollPosition) {
  struct Step {
    std::uint8_t program, first_visible;
  };
  // Parametry scrolls to rows 10 to 17, program 0 back to 0 to 7; unmarked entries keep it.
  for (const Step& s :
       std::vector<Step>{{32, 10}, {17, 10}, {0, 0}, {20, 0}, {23, 8}, {12, 8}, {3, 3}}) {
    show_program({s.program});
    ASSERT_TRUE(rec.lists[0].pos.has_value());
    EXPECT_EQ(*rec.lists[0].pos, s.first_visible) << "PROGRAM " << int{s.program};
    EXPECT_EQ(PgmListCPos, s.first_visible);
  }
  // The position survives other screens.
  DATA3.REZIM = 26;
  Screen();
  EXPECT_EQ(PgmListCPos, 3);
}

TEST_F(ProgramScreenTest, MachineParameterListReplacesTheProgramList) {
  DATA2.EEPROM[24] = 1;
  DATA2.EEPROM[64] = 36;
  struct Param {
    std::uint8_t parametr, tlac, sel, first_visible;
    std::string value;
  };
  for (const Param& p : std::vector<Param>{{17, 0, 16, 8, "in"},
                                           {48, 1, 47, 39, "P PZ"},
                                           {1, 0, 0, 0, "0"},
                                           {60, 0, kNoRow8, 0, ""},
                                           {200, 1, kNoRow8, 0, ""}}) {
    show_parameter(p.parametr, p.tlac);
    const std::string what = "PARAMETR " + std::to_string(p.parametr);
    ASSERT_EQ(rec.labels, std::vector<std::string>{"PRM"}) << what;
    ASSERT_EQ(rec.lists.size(), 1u) << what;
    const RecordedList& l = rec.lists[0];
    EXPECT_EQ(l.x, 25) << what;
    EXPECT_EQ(l.y, 63) << what;
    EXPECT_EQ(l.w, 120) << what;
    EXPECT_EQ(l.h, 9) << what;
    EXPECT_EQ(l.n, 59) << what;
    EXPECT_EQ(l.hlt, p.tlac != 0 ? Highlight::kYellow : Highlight::kLightBlue) << what;
    EXPECT_EQ(PPos, p.first_visible) << what;
    if (p.sel != kNoRow8) {
      EXPECT_EQ(l.values[p.sel], p.value) << what;
    }
    expect_shows({keys({{2, "RES", ""}, {3, "SET", ""}}), {p.sel}, {kListWheel}, {{0xE0, p.sel}}},
                 what);
    EXPECT_TRUE(rec.texts.empty()) << what << ": no pictogram";
    EXPECT_TRUE(rec.large.empty()) << what << ": no axis column";
  }
  // Back at PARAMETR 0 the program list returns, marking Parametry.
  show_parameter(0, 0);
  EXPECT_TRUE(rec.labels.empty());
  EXPECT_EQ(rec.lists[0].sel, 17);
}

TEST_F(ProgramScreenTest, ListsStandAtTheirPositions) {
  // The program list and the machine-parameter list share the corner (25, 63): the sunken
  // frame's dark grey outer edge, the black inner edge, the white field.
  for (const std::uint8_t parametr : {0, 5}) {
    show_parameter(parametr, 0);
    const std::uint16_t right = parametr == 0 ? 25 + 236 : 25 + 120;
    expect_probes({{25, 63, 1}, {26, 64, 0}, {right, 63, 1}, {28, 70, 15}, {right + 2, 70, 14}},
                  "PARAMETR " + std::to_string(parametr));
  }
  // The pictogram at (15, 20) in place of the title tile: not the cyan tile.
  show_program({3});
  EXPECT_NE(vpixel(20, 20), 7);
  EXPECT_NE(count_colour(15, 20, 45, 45, 0), 0);
}

}  // namespace
}  // namespace q47::test
