// The program screen of mode 3: the list of the programs the controller offers with the current
// one (`PROGRAM`) marked, its number tile and type letter, a line of information about it, and
// the soft keys the entry offers. While `PROGRAM` is 32 ("Parametry") and the controller has
// selected a parameter, the same mode shows the machine-parameter list P1 to P59 instead.
//
// The row, tile, keys and information of each program number come from one table; the texts
// are composed in the scratch `s` (numbers in `t`) with plain digits.
#include <array>

#include "graphics/graphapi.h"
#include "graphics/kamenicky.h"
#include "graphics/text.h"
#include "graphics/vram.h"
#include "link/format.h"
#include "screens/frame.h"
#include "screens/prmtables.h"
#include "screens/screen.h"
#include "screens/screens.h"
#include "screens/widget_calls.h"
#include "widgets/common.h"
#include "widgets/grutil.h"
#include "widgets/msg.h"
#include "widgets/scratch.h"

namespace q47 {

namespace {

constexpr u8 kCodeC = 0x20;
constexpr u8 kCodeP = 0xE0;           // the machine-parameter list: help texts of P1 to P59
constexpr u8 kWarningMismatch = 123;  // the program configurations of display and controller differ
constexpr u8 kErrorNotProgrammed = 109;
constexpr u8 kProgramParameters = 32;

// The information line's window below the program list, in virtual-display pixels, and the
// inset of its text.
constexpr std::uint16_t kInfoX = 25;
constexpr std::uint8_t kInfoY = 178;
constexpr std::uint16_t kInfoWidth = 236;
constexpr std::uint8_t kInfoHeight = 16;
constexpr unsigned kInfoTextX = 5, kInfoTextY = 2;

constexpr std::array<const char*, 18> PgmListC = {
    "Pgm 0",
    "Pgm 1",
    "Pgm 2",
    "Pgm 3",
    "Pgm 4",
    "Pgm 5",
    "Pgm 6",
    "Pgm 7",
    "Pgm 8",
    "Pgm 9",
    "A",
    "P",
    "Skupinové broušení"_kam,
    "Rovinné orovnávání"_kam,
    "Sériová komunikace"_kam,
    "Šířka kotouče"_kam,
    "Set Up",
    "Parametry",
};

constexpr std::array<const char*, 4> TxtC = {
    "Zápich"_kam,
    "Podélné broušení"_kam,
    "Zadej heslo: ",
    "Postupný zápich"_kam,
};

// The information line and what belongs to it: bit 0x10 shows the line, bit 0x20 puts the hand
// wheel beside it while a value is changed, bits 0x0F are that hand wheel's mode.
constexpr u8 kInfoShown = 0x10;
constexpr u8 kInfoChanging = 0x20;
constexpr u8 kInfoWheelMode = 0x0F;

// What the information line of a program shows.
enum class Info : u8 { kNone, kNumbered, kProgramA, kProgramP, kWidth, kPassword };

struct ProgramView {
  u8 row;             // marked row of the list, 255 none
  const char* tile;   // number tile text, null for none
  const char* f2[2];  // soft-key lines of F2
  const char* f3;     // first soft-key line of F3
  Info info;
  bool mismatch;  // the configuration warning
};

constexpr ProgramView kNothing{kNoRow, nullptr, {nullptr, nullptr}, nullptr, Info::kNone, false};

constexpr std::array<ProgramView, 33> kPrograms = [] {
  std::array<ProgramView, 33> views{};
  views.fill(kNothing);
  for (u8 k = 0; k < 10; ++k) views[k] = {k, nullptr, {}, nullptr, Info::kNumbered, false};
  views[10] = {10, "A", {}, nullptr, Info::kProgramA, false};
  views[11] = {11, "P", {}, nullptr, Info::kProgramP, false};
  views[12] = {12, nullptr, {}, nullptr, Info::kNone, true};
  views[13] = {12, "G", {}, nullptr, Info::kNone, false};
  views[15] = {13, nullptr, {}, nullptr, Info::kNone, true};
  views[16] = {13, "\x44\x7F\x41", {"ADJ", "DIA"}, nullptr, Info::kNone, false};
  views[21] = {14, nullptr, {}, nullptr, Info::kNone, true};
  views[22] = {14, nullptr, {}, nullptr, Info::kNone, false};
  views[23] = {15, nullptr, {"RES", nullptr}, "SET", Info::kWidth, false};
  views[31] = {16, nullptr, {"SET", "UP"}, nullptr, Info::kNone, false};
  views[32] = {17, nullptr, {}, "SET", Info::kPassword, false};
  return views;
}();

ProgramView program_view(u8 program) {
  return program < kPrograms.size() ? kPrograms[program] : kNothing;
}

// Appends the text of a number formatter, written into `t`.
void append_number(void (*format)(char*, const u8*, u8), const u8* value) {
  format(t, value, 0);
  strcat_(s, t);
}

// The information line of a numbered program: its kind of grinding and, once programmed, FV.
void numbered_info() {
  const u8 type = DATA3.TYP_PGM;
  if ((type & 0x01) != 0) {
    strcpy_(s, TxtC[1]);
  } else if ((DATA3.BITY & 0x02) != 0 && (type & 0x20) != 0) {
    strcpy_(s, TxtC[3]);
  } else {
    strcpy_(s, TxtC[0]);
  }
  if (DATA3.ERROD != kErrorNotProgrammed) {
    strcat_(s, "  FV = ");
    append_number(f2s, DATA1.FV.data());
  }
}

// Composes the information line in `s`; returns its mode bits (0: no line).
u8 compose_info(Info info) {
  switch (info) {
    case Info::kNone: return 0;
    case Info::kNumbered: numbered_info(); return kInfoShown;
    case Info::kProgramA:
      strcpy_(s, TxtC[1]);
      strcat_(s, "  INCL = ");
      append_number(c2s, &DATA1.F1[1]);
      strcat_(s, "  INCP = ");
      append_number(c2s, &DATA1.F2[1]);
      return kInfoShown;
    case Info::kProgramP:
      strcpy_(s, TxtC[0]);
      strcat_(s, "  SPEED = ");
      append_number(d2s, DATA1.F1.data());
      return kInfoShown;
    case Info::kWidth:
      strcpy_(s, "B = ");
      append_number(f2s, DATA3.VAR.data());
      strcat_(s, "  mm");
      return kInfoShown | kInfoChanging | 3;
    case Info::kPassword:
      if ((DATA3.TLAC & tlac::kChanging) == 0) return 0;
      strcpy_(s, TxtC[2]);
      append_number(t2s, DATA3.VAR.data());
      return kInfoShown | kInfoChanging;
  }
  return 0;
}

// The number tile of a numbered program: its type letter and digit.
void numbered_tile(char (&tile)[3]) {
  tile[0] = program_type_character(DATA3.TYP_PGM);
  tile[1] = static_cast<char>('0' + DATA3.PROGRAM);
  tile[2] = '\0';
}

void program_list() {
  ScrBkgr();
  const ProgramView view = program_view(DATA3.PROGRAM);
  char numbered[3];
  const char* tile = view.tile;
  if (view.info == Info::kNumbered) {
    numbered_tile(numbered);
    tile = numbered;
  }
  if (tile != nullptr) ui::PgmLabel(tile);
  if (view.f2[0] != nullptr) set_key(2, view.f2[0], view.f2[1]);
  if (view.f3 != nullptr) set_key(3, view.f3);
  const u8 info = compose_info(view.info);
  if (view.mismatch) ui::Msg(kMsgModeWarning, kWarningMismatch);
  ui::Text(15, 20, "\x20\x21", 3, 0);
  ui::Buttons(Btns);
  ui::List(25, 63, 236, 8, PgmListC, {}, PgmListC.size(), view.row, &PgmListCPos,
           Highlight::kLightBlue);
  if ((info & kInfoShown) != 0) ui::PgmInfo(kInfoX, kInfoY, kInfoWidth, s);
  if ((info & kInfoChanging) != 0 && (DATA3.TLAC & tlac::kChanging) != 0) {
    hand_wheel_at(hw::kProgramInfo, info & kInfoWheelMode);
  } else {
    hand_wheel_at(hw::kProgramList, 0);
  }
  ui::Msg(kCodeC, 0);
}

void machine_parameters() {
  ScrBkgr();
  ui::Label("PRM");
  set_key(2, "RES");
  set_key(3, "SET");
  ui::Buttons(Btns);
  prm2s(PrmTblP, 64);
  const prm e = prm_at(PrmTblP, DATA3.PARAMETR);
  ui::List(25, 63, 120, 9, PrmListP, PrmP, PrmListP.size(), e.n, &PPos, changing_highlight());
  hand_wheel_at(hw::kProgramList, 0);
  ui::Msg(kCodeP, e.n);
}

bool shows_password() {
  return DATA3.PROGRAM == kProgramParameters && DATA3.PARAMETR == 0 &&
         (DATA3.TLAC & tlac::kChanging) != 0;
}

}  // namespace

std::optional<PageArea> password_field() {
  if (screen_operation(DATA3.REZIM) != ScrC || !shows_password()) return std::nullopt;
  // The prompt's glyphs stand edge to edge from the text's left edge; the number follows.
  const unsigned prompt = GetTextWidth(TxtC[2], widget::kSmallFont) + 1u;
  const unsigned left = kInfoX + kInfoTextX + prompt, right = kInfoX + kInfoWidth - 2u;
  const unsigned top = kInfoY + kInfoTextY, bottom = kInfoY + kInfoHeight - 2u;
  const unsigned page_x = kRefreshDestination % kRowBytes * 8u,
                 page_y = kRefreshDestination / kRowBytes;
  return PageArea{page_x + left, page_y + top, right - left + 1u, bottom - top + 1u};
}

char program_type_character(u8 typ_pgm) {
  switch (typ_pgm) {
    case 4:
    case 36: return 'P';
    case 9: return 'A';
    case 18:
    case 19:
    case 50: return '#';
    case 65: return 'W';
    default: return ' ';
  }
}

void ScrC() {
  if (DATA3.PROGRAM == kProgramParameters && DATA3.PARAMETR != 0) {
    machine_parameters();
  } else {
    program_list();
  }
}

}  // namespace q47
