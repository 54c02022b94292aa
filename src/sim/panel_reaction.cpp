// Tables first: the program list with each entry's family, the screens of each family, the
// parameters each setting screen lists and the phases of each family's cycle. The code below
// them only walks these tables.
#include "sim/panel_reaction.h"

#include <algorithm>
#include <span>
#include <string>
#include <string_view>

#include "link/switch_functions.h"
#include "sim/player.h"

namespace q47::sim {
namespace {

using namespace std::chrono_literals;

// The family, not the program number, picks the setting and cycle screens in screens_of and the
// phase table in phases_of, so programs of one family share both.
enum class Family {
  a,
  p,
  w,
  touch,
  touch2,
  a_alone,
  p_alone,
  group,
  dressing,
  setup,
  parameters,
  other
};

// program_entry_ is an index into this list, not a PROGRAM number: program 13 sits at index 12.
// The key handling tests the numbers 23 and 32 by value, so changing them here alone would break
// those screens.
struct ProgramEntry {
  u8 program;  // PROGRAM
  u8 type;     // TYP_PGM
  Family family;
  const char* name;
  const char* list_keys = "";  // the soft keys the program list draws with it chosen
};

// The entries of the program list that the operator can choose, in list order.
constexpr ProgramEntry kPrograms[] = {
    {0, 9, Family::a, "A0"},
    {1, 4, Family::p, "P1"},
    {2, 9, Family::a, "A2"},
    {3, 36, Family::p, "P3"},
    {4, 65, Family::w, "W4"},
    {5, 18, Family::touch, "#5"},
    {6, 19, Family::touch2, "#6"},
    {7, 9, Family::a, "A7"},
    {8, 4, Family::p, "P8"},
    {9, 50, Family::touch, "#9"},
    {10, 0, Family::a_alone, "A"},
    {11, 0, Family::p_alone, "P"},
    {13, 0, Family::group, "G"},
    {16, 0, Family::dressing, "DIA", "F2 ADJ DIA"},
    {22, 0, Family::other, "serial link"},
    {23, 0, Family::other, "wheel width", "F2 RES, F3 SET"},
    {31, 0, Family::setup, "Set Up", "F2 SET UP"},
    {32, 0, Family::parameters, "Parametry", "F3 SET"},
};

// The screens of a family and the soft keys each draws when the simulator enters it, by their
// labels (null: the program list's, as the entry gives them).
struct Screens {
  // REZIM also selects the rows in rows_for and some key rules, so a screen number changed here
  // has to change there too.
  u8 setting;  // REZIM with the switch at 2
  u8 cycle;    // REZIM with the switch at 3
  const char* setting_keys;
  const char* cycle_keys;
};

// Null and an empty string differ: null makes enter_mode fall back to the entry's list_keys, while
// an empty string means no labels, so the cycle of G is announced with "no soft keys".
Screens screens_of(Family family) {
  switch (family) {
    case Family::a: return {33, 32, "F3 SET FV", "F1 GO TO WSP, F3 SET T, F4 X/Z"};
    case Family::p: return {26, 27, "F3 SET FV, F4 X/Z", "F1 GO TO WSP, F3 SET T, F4 X/Z"};
    case Family::w: return {35, 34, "F2 RES FV, F3 SET FV, F4 X/Z", "F4 X/Z"};
    case Family::touch: return {4, 2, "F2 Start tch, F4 X/Z", "F1 GO TO WSP, F3 SET T, F4 X/Z"};
    case Family::touch2: return {10, 9, "F2 Start tch, F4 X/Z", "F1 GO TO WSP, F3 SET T, F4 X/Z"};
    case Family::a_alone:
      return {31, 6, "F2 RES INCL, F3 SET INCL", "F1 WSP, F2 RES X, F3 SET T, F4 X/Z"};
    case Family::p_alone:
      return {28, 21, "F2 RES F, F3 SET F, F4 X/Z", "F1 WSP, F2 RES X, F3 SET T, F4 X/Z"};
    case Family::group: return {14, 16, "F2 RES ALL, F3 SET PGM", ""};
    case Family::dressing: return {38, 1, "F2 RES ABI, F3 SET ABI", "F1 GO TO DIA, F2 RES DIA"};
    case Family::setup: return {5, 11, "F2 RES", "F2 RES"};
    case Family::parameters: return {3, 8, "F2 RES, F3 SET", "F1 SET"};
    case Family::other: return {3, 3, nullptr, nullptr};
  }
  return {3, 3, nullptr, nullptr};
}

// The console's hint on entering a mode: the soft keys its screen draws, then what the
// unlabelled keys do there, if anything.
std::string mode_hint(const std::string& mode, const char* keys, const char* unlabelled = "") {
  // keys is dereferenced, so callers replace null first. A semicolon separates the two parts only
  // when both are there; with neither, the hint ends in "no soft keys".
  std::string hint = mode + ":";
  if (*keys != '\0') hint += std::string(" ") + keys;
  if (*keys == '\0' && *unlabelled == '\0') hint += " no soft keys";
  if (*unlabelled != '\0') hint += std::string(*keys != '\0' ? "; " : " ") + unlabelled;
  return hint;
}

// How SET changes a row: add raises it up to the encoding's limit, toggle swaps zero and one,
// slot_code walks kSlotCodes. selected_target folds this choice into Target::step.
enum class Change { add, toggle, slot_code };

// The PARAMETR numbers may have gaps, because the selection moves from row to row instead of
// counting: in kRowsB2 the row after 4 is 6.
struct ParamRow {
  u8 parametr;        // PARAMETR that selects the row
  const char* field;  // the value's field
  int byte;           // -1: the whole field; k: byte k of it alone
  Encoding as;        // how that byte or field is read
  // In raw units of the encoding: 100 on an s24_milli field is 0.1, so one step takes FV from
  // 25500 to 25600.
  std::int64_t step;  // what one "SET" repeat adds
  Change change;
};

constexpr ParamRow kRowsB2[] = {
    {1, "FV", -1, Encoding::s24_milli, 100, Change::add},
    {2, "X0", -1, Encoding::s24_milli, 10, Change::add},
    {3, "X1", -1, Encoding::s24_milli, 10, Change::add},
    {4, "X2", -1, Encoding::s24_milli, 1, Change::add},
    {6, "F1", -1, Encoding::u16be, 5, Change::add},
    {7, "F2", -1, Encoding::u16be, 5, Change::add},
    {8, "F3", -1, Encoding::u16be, 1, Change::add},
    {9, "F4", -1, Encoding::u16be, 1, Change::add},
    {10, "T1", -1, Encoding::u8, 1, Change::add},
    {11, "T2", -1, Encoding::u8, 1, Change::add},
    {12, "T3", -1, Encoding::u8, 1, Change::add},
    {14, "UVR", -1, Encoding::u8, 1, Change::add},
};
// reset_selected singles out rows 16 to 21 of this screen by number, so renumbering them here has
// to be matched there.
constexpr ParamRow kRowsB1[] = {
    {1, "FV", -1, Encoding::s24_milli, 100, Change::add},
    {2, "X0", -1, Encoding::s24_milli, 10, Change::add},
    {3, "X1", -1, Encoding::s24_milli, 10, Change::add},
    {4, "X2", -1, Encoding::s24_milli, 1, Change::add},
    {6, "F1", -1, Encoding::u16be, 5, Change::add},
    {7, "F2", -1, Encoding::u16be, 5, Change::add},
    {8, "F3", -1, Encoding::u16be, 1, Change::add},
    {10, "T1", -1, Encoding::u8, 1, Change::add},
    {11, "T2", -1, Encoding::u8, 1, Change::add},
    {12, "T3", -1, Encoding::u8, 1, Change::add},
    {16, "ORZ1", -1, Encoding::u8, 1, Change::add},
    {17, "ORZ2", -1, Encoding::u8, 1, Change::add},
    {18, "ORZ3", -1, Encoding::u8, 1, Change::add},
    {19, "OOT1", -1, Encoding::u8, 1, Change::add},
    {20, "OOT2", -1, Encoding::u8, 1, Change::add},
    {21, "OOT3", -1, Encoding::u8, 1, Change::add},
    {22, "LUNP2", -1, Encoding::s24_milli, 10, Change::add},
};
constexpr ParamRow kRowsB5[] = {{1, "FV", -1, Encoding::s24_milli, 100, Change::add}};
constexpr ParamRow kRowsB6[] = {{3, "F1", -1, Encoding::u16be, 10, Change::add},
                                {4, "T1", -1, Encoding::u8, 1, Change::add}};
// F1 and F2 are edited through byte 1 alone, read as signed. With F1 at 300 (bytes 1 and 44) one
// SET makes the byte 45 and the field 301; at 127 the byte stops rising, so nothing carries into
// byte 0.
constexpr ParamRow kRowsB7[] = {{3, "F1", 1, Encoding::s8, 1, Change::add},
                                {4, "F2", 1, Encoding::s8, 1, Change::add},
                                {5, "T1", -1, Encoding::u8, 1, Change::add}};
// PARAMETR below 10 means a slot, one byte of THRDL each. Other code relies on that: RES restores
// the slots together and a held SET does not repeat on them. Their step of 0 has no effect.
constexpr ParamRow kRowsB10[] = {
    {0, "THRDL", 0, Encoding::u8, 0, Change::slot_code},
    {1, "THRDL", 1, Encoding::u8, 0, Change::slot_code},
    {2, "THRDL", 2, Encoding::u8, 0, Change::slot_code},
    {3, "THRDL", 3, Encoding::u8, 0, Change::slot_code},
    {4, "THRDL", 4, Encoding::u8, 0, Change::slot_code},
    {5, "THRDL", 5, Encoding::u8, 0, Change::slot_code},
    {6, "THRDL", 6, Encoding::u8, 0, Change::slot_code},
    {7, "THRDL", 7, Encoding::u8, 0, Change::slot_code},
    {8, "THRDL", 8, Encoding::u8, 0, Change::slot_code},
    {9, "THRDL", 9, Encoding::u8, 0, Change::slot_code},
    {10, "B_POINT", -1, Encoding::s24_milli, 100, Change::add},
    {11, "SPEED_HRDL", -1, Encoding::u8, 1, Change::toggle},
};
constexpr ParamRow kRowsB11[] = {{0, "ABI", -1, Encoding::u8, 1, Change::add},
                                 {1, "KAUD", -1, Encoding::u8, 1, Change::add},
                                 {2, "NXD", -1, Encoding::u8, 1, Change::add}};

// The machine parameters P1..P59 that show a value: the byte of the parameter memory and its kind.
struct MachineParameter {
  u8 p;
  u8 byte;
  u8 kind;  // 1 u8, 3 s24be thousandths, 4 s8, 7 to 9 two-valued, 10 program type
};
// The selection walks the parameters in this order. Kind 3 takes three bytes from its start:
// parameter 20 begins at byte 27 and parameter 21 at byte 30.
constexpr MachineParameter kMachineParameters[] = {
    {1, 0, 1},    {2, 1, 1},    {3, 2, 1},    {4, 3, 4},    {5, 4, 4},    {6, 6, 1},
    {7, 7, 1},    {8, 5, 1},    {9, 12, 1},   {10, 13, 4},  {11, 14, 4},  {12, 16, 1},
    {13, 17, 1},  {14, 15, 1},  {15, 22, 1},  {16, 23, 1},  {17, 24, 8},  {18, 25, 1},
    {19, 26, 9},  {20, 27, 3},  {21, 30, 3},  {22, 33, 1},  {23, 34, 1},  {24, 35, 3},
    {25, 38, 7},  {28, 41, 1},  {29, 42, 1},  {32, 48, 7},  {33, 49, 7},  {34, 50, 1},
    {35, 51, 1},  {37, 53, 7},  {48, 64, 10}, {49, 65, 10}, {50, 66, 10}, {51, 67, 10},
    {52, 68, 10}, {53, 69, 10}, {54, 70, 10}, {55, 71, 10}, {56, 72, 10}, {57, 73, 10},
};

// Turns the compact table into ordinary rows on the EEPROM field, with the parameter number as
// PARAMETR, so that selection, SET and RES treat them like a program's parameters.
std::vector<ParamRow> machine_rows() {
  std::vector<ParamRow> rows;
  for (const MachineParameter& m : kMachineParameters) {
    const bool two_valued = m.kind >= 7 && m.kind <= 9;
    const Encoding as = m.kind == 3   ? Encoding::s24_milli
                        : m.kind == 4 ? Encoding::s8
                                      : Encoding::u8;
    rows.push_back({m.p, "EEPROM", m.byte, as, m.kind == 3 ? 10 : 1,
                    two_valued ? Change::toggle : Change::add});
  }
  return rows;
}

std::vector<ParamRow> rows_for(u8 rezim, bool parameter_list) {
  auto of = [](std::span<const ParamRow> rows) {
    return std::vector<ParamRow>(rows.begin(), rows.end());
  };
  // Has to come before the switch: the list is shown on REZIM 3, which has no case below and would
  // give no rows. With no rows, selection, SET and RES leave the records alone.
  if (parameter_list) return machine_rows();
  switch (rezim) {
    case 33: return of(kRowsB2);
    case 26: return of(kRowsB1);
    case 35: return of(kRowsB5);
    case 28: return of(kRowsB6);
    case 31: return of(kRowsB7);
    case 14: return of(kRowsB10);
    case 38: return of(kRowsB11);
    default: return {};
  }
}

// The slot codes of a group program in the order "SET" steps through them: Pgm0..Pgm9, TP, AB,
// ----.
constexpr u8 kSlotCodes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 14};

// A phase with dwell set lasts as many seconds as that field holds, at least one, and counts them
// in TCH_STAV. Otherwise duration is both its length and the time over which x_move is spread.
struct Phase {
  u8 aut_stav;
  std::chrono::milliseconds duration;  // for a dwell: per counted second instead
  const char* dwell;                   // the counted time's field (T1, T2, T3), or null
  std::int64_t x_move;                 // X travel during the phase, thousandths (feed is negative)
  u8 uvrate;                           // UVRATE during the phase, 0 to leave it
};

constexpr std::chrono::seconds kSecond{1};

// The x_move values add up to zero (-1000 - 300 - 100 + 1400), so X ends where it began. The other
// phase tables are balanced the same way.
constexpr Phase kPhasesA[] = {{3, 1500ms, nullptr, -1000, 0}, {6, kSecond, "T1", 0, 0},
                              {20, 2000ms, nullptr, -300, 0}, {22, kSecond, "T2", 0, 0},
                              {9, 2000ms, nullptr, -100, 0},  {13, kSecond, "T3", 0, 0},
                              {15, 2000ms, nullptr, 1400, 0}};
constexpr Phase kPhasesP[] = {
    {2, 1500ms, nullptr, -800, 0}, {3, kSecond, "T1", 0, 0},      {4, 1500ms, nullptr, -300, 0},
    {6, kSecond, "T2", 0, 0},      {7, 1500ms, nullptr, -100, 0}, {8, kSecond, "T3", 0, 0},
    {10, 1000ms, nullptr, 0, 0},   {12, 1000ms, nullptr, 0, 0},   {13, 2000ms, nullptr, 1200, 0}};
constexpr Phase kPhasesPAlone[] = {
    {2, 2000ms, nullptr, -500, 0}, {4, kSecond, "T1", 0, 0}, {5, 1500ms, nullptr, 500, 0}};
// Two phases share AUT_STAV 5 and differ in UVRATE, which works because progress is kept as a
// table index. The last phase sets 0x90, the value enter_mode also gives.
constexpr Phase kPhasesAAlone[] = {{4, kSecond, "T1", 0, 0},
                                   {5, 2000ms, nullptr, -200, 0x80},
                                   {5, 2000ms, nullptr, -200, 0x10},
                                   {7, 1000ms, nullptr, 400, 0x90}};
constexpr Phase kPhasesOther[] = {{1, 3000ms, nullptr, -300, 0}, {2, 3000ms, nullptr, 300, 0}};

// Families without a table of their own run kPhasesOther, so the result is not empty for whichever
// program is chosen.
std::span<const Phase> phases_of(Family family) {
  switch (family) {
    case Family::a: return kPhasesA;
    case Family::p: return kPhasesP;
    case Family::p_alone: return kPhasesPAlone;
    case Family::a_alone: return kPhasesAAlone;
    default: return kPhasesOther;
  }
}

constexpr std::chrono::milliseconds kRepeat{150};  // "SET" held: one step this often
constexpr std::chrono::seconds kTableReversal{6};  // a full table stroke, there and back
constexpr std::chrono::seconds kTouchLearn{2};

}  // namespace

PanelReaction::PanelReaction(ControllerRecords& records) : records_(records), defaults_(records) {}

void PanelReaction::set_machine_defaults(ControllerRecords& r) {
  // Replaces the whole record set, so fields not named below get their initial values. Call this
  // before start if RES is to return to these values, because start takes the copy RES uses.
  r = ControllerRecords{};
  // Writes into r through the field table; the method is static and so cannot use set, which works
  // on records_.
  auto put = [&r](const char* name, std::int64_t value) {
    const auto field = find_field(name);
    const auto bytes = encode_number(value, field->encoding);
    std::copy(bytes.begin(), bytes.end(),
              r.bytes(field->record).begin() + static_cast<std::ptrdiff_t>(field->offset));
  };
  const std::pair<const char*, std::int64_t> values[] = {
      {"FV", 25500},      {"X0", 2000},       {"X1", 500},        {"X2", 50},
      {"F1", 300},        {"F2", 120},        {"F3", 40},         {"F4", 5},
      {"T1", 3},          {"T2", 2},          {"T3", 4},          {"UVR", 1},
      {"ORZ1", 100},      {"ORZ2", 80},       {"ORZ3", 60},       {"OOT1", 100},
      {"OOT2", 90},       {"OOT3", 70},       {"LUNP2", 250},     {"OFFS", -12},
      {"XOSX", 150000},   {"XABS", 25000},    {"VABS", 40000},    {"OVRD", 100},
      {"XOSA", 150000},   {"ZOSX", 200000},   {"ZOSA", 200000},   {"LKON", 400000},
      {"PKON", 0},        {"LUSTUL", 120000}, {"PUSTUL", 280000}, {"LUOROV", 150000},
      {"PUOROV", 250000}, {"UVRATE", 0x90},   {"TIMEUVL", 2},     {"TIMEUVP", 3},
      {"ZPUVR", 1},       {"B_POINT", 12500}, {"SPEED_HRDL", 1},  {"ABI", 5},
      {"KAUD", 2},        {"NXD", 3},         {"VAR", 45000},     {"PROGRAM", 2},
      {"TYP_PGM", 9},
  };
  for (const auto& [name, value] : values) put(name, value);
  // Each code here is also in kSlotCodes, so SET continues from its place in that order: a slot
  // holding 10 goes to 13.
  constexpr u8 kSlots[] = {0, 1, 2, 10, 13, 3, 14, 14, 14, 14};
  std::copy(std::begin(kSlots), std::end(kSlots), r.setup.THRDL.begin());
  for (const MachineParameter& m : kMachineParameters)
    r.eeprom.EEPROM[m.byte] = static_cast<u8>(m.p % 7 + 1);
  constexpr char kLine1[] = "Q47  ready      ";
  // The literal is 16 characters and a terminator; copying 16 leaves the terminator out of the
  // display line.
  std::copy(kLine1, kLine1 + 16, r.status.LCD1.begin());
}

// Returns the raw number, for example 25500 for an FV of 25.5. The name must exist in the field
// table, as the lookup result is used without a test; the same holds for set, move and
// stop_motion.
std::int64_t PanelReaction::get(const char* name) const {
  const auto field = find_field(name);
  return decode_number(records_.bytes(field->record).subspan(field->offset, field->size),
                       field->encoding);
}

// Ends a motion on the field first, or the next advance_to would write the motion's value over
// this one. A value beyond the encoding's range is held at the limit.
void PanelReaction::set(const char* name, std::int64_t value) {
  const auto field = find_field(name);
  stop_motion(name);
  const auto bytes = encode_number(
      std::clamp(value, min_value(field->encoding), max_value(field->encoding)), field->encoding);
  std::copy(bytes.begin(), bytes.end(),
            records_.bytes(field->record).begin() + static_cast<std::ptrdiff_t>(field->offset));
}

// Only registers the motion; advance_to writes the values. Stopping the old one first keeps at
// most one motion per field, since with two the later in the list would win.
void PanelReaction::move(const char* name, std::int64_t from, std::int64_t to,
                         std::chrono::microseconds period, Ramp::Shape shape, MonoTime now) {
  const auto field = find_field(name);
  stop_motion(name);
  motions_.push_back(
      {field->record, field->offset, field->encoding, Ramp{*field, from, to, period, shape}, now});
}

// Motions are matched by record and offset. The field keeps the value last written and does not
// jump to the end of its ramp.
void PanelReaction::stop_motion(const char* name) {
  const auto field = find_field(name);
  std::erase_if(motions_, [&](const Motion& m) {
    return m.record == field->record && m.offset == field->offset;
  });
}

// REZIM 3 also shows the program list, so PARAMETR tells the two apart. The machine rows start at
// 1 and hold no 0, so moving the selection cannot close the list; entering a mode can.
bool PanelReaction::parameter_list_shown() const {
  return records_.status.REZIM == 3 && records_.status.PROGRAM == 32 &&
         records_.status.PARAMETR != 0;
}

void PanelReaction::start(int switch_position, MonoTime now) {
  // Copied before enter_mode changes the status fields, so RES returns to the machine as it was
  // handed over.
  defaults_ = records_;
  // function() indexes the switch table with this value, so it has to be in range.
  switch_ = std::clamp(switch_position, 0, kSwitchPositions - 1);
  const auto current =
      std::find_if(std::begin(kPrograms), std::end(kPrograms),
                   [&](const ProgramEntry& e) { return e.program == records_.status.PROGRAM; });
  // A PROGRAM that is not in the list leaves the earlier entry chosen, and enter_mode then writes
  // that entry's number over it.
  if (current != std::end(kPrograms))
    program_entry_ = static_cast<std::size_t>(current - std::begin(kPrograms));
  enter_mode(now);
}

void PanelReaction::enter_mode(MonoTime now) {
  data3& s = records_.status;
  const ProgramEntry& entry = kPrograms[program_entry_];
  const Screens screens = screens_of(entry.family);
  // Work of the old mode is dropped: cycle, touch wait and motions. Moving fields stay at their
  // last written value, so an axis stops midway.
  phase_.reset();
  touch_wait_until_.reset();
  motions_.clear();
  s.AUT_STAV = 0;
  s.TCH_STAV = 0;
  s.PARAMETR = 0;
  s.ERROD = 0;
  s.PROGRAM = entry.program;
  s.TYP_PGM = entry.type;
  s.UVRATE = 0x90;
  switch (function()) {
    case SwitchFunction::kManual:
      s.REZIM = 0;
      // Keeps the axis bit 0x08 and the reference bit 0x40, which press_manual toggles, and drops
      // the rest, such as 0x01 of a held SET: 0x49 becomes 0x58.
      s.TLAC = static_cast<u8>((s.TLAC & 0x48) | 0x10);
      note(mode_hint("manual mode", "F1 GO TO 0, F2 RES X, F3 SET T, F4 X/Z"));
      break;
    case SwitchFunction::kProgramSelection:
      s.REZIM = 3;
      s.TLAC = 0;
      note(mode_hint("program selection", entry.list_keys,
                     "the unlabelled F1 and F4 choose the next and the previous program"));
      break;
    case SwitchFunction::kParameters: {
      s.REZIM = screens.setting;
      s.TLAC = 0x10;
      // Has to come before rows_for: parameter_list_shown wants a non-zero PARAMETR, and with 0
      // the list would yield no rows.
      if (entry.family == Family::parameters) s.PARAMETR = 1;
      const auto rows = rows_for(s.REZIM, parameter_list_shown());
      if (!rows.empty()) s.PARAMETR = rows.front().parametr;
      const char* keys = screens.setting_keys != nullptr ? screens.setting_keys : entry.list_keys;
      // F4 moves the selection only where the screen does not label it. The hint learns this from
      // the label text, press_parameter_screen from REZIM, so the two must agree.
      const bool f4_labelled = std::string_view(keys).find("F4") != std::string_view::npos;
      const bool selection = entry.family != Family::touch && entry.family != Family::touch2 &&
                             entry.family != Family::other;
      note(mode_hint(std::string("parameters of ") + entry.name, keys,
                     !selection    ? ""
                     : f4_labelled ? "the unlabelled F1 moves the selection"
                                   : "the unlabelled F1 and F4 move the selection"));
      break;
    }
    case SwitchFunction::kCycle:
      s.REZIM = screens.cycle;
      s.TLAC = 0;
      note(mode_hint(std::string("cycle of ") + entry.name,
                     screens.cycle_keys != nullptr ? screens.cycle_keys : entry.list_keys));
      break;
    case SwitchFunction::kDressing:
      s.REZIM = 1;
      s.TLAC = 0;
      // Both Z fields get the same sweep and stay equal. From 150000 to 250000 they read 200000
      // after 1.5 s, 250000 after 3 s and 150000 again after 6 s.
      move("ZOSX", get("LUOROV"), get("PUOROV"), kTableReversal, Ramp::Shape::back_and_forth, now);
      move("ZOSA", get("LUOROV"), get("PUOROV"), kTableReversal, Ramp::Shape::back_and_forth, now);
      note(mode_hint("dressing", "F1 GO TO DIA, F2 RES DIA"));
      break;
  }
}

void PanelReaction::on_message(const PanelMessage& message, MonoTime now) {
  if (message.kind == PanelMessage::Kind::status) {
    const auto position = message.switch_position();
    // An unchanged position is ignored, since entering the mode again would end a running cycle
    // and reset the selection.
    if (position && *position != switch_) {
      switch_ = *position;
      enter_mode(now);
    }
    return;
  }
  const auto key = message.key();
  if (!key) return;
  const auto k = static_cast<std::size_t>(*key);
  // held_ makes one press out of repeated pressed messages; repeating a held key is left to
  // advance_to. A release without a press before it does nothing.
  if (message.kind == PanelMessage::Kind::pressed && !held_[k]) {
    held_[k] = true;
    press(*key, now);
  } else if (message.kind == PanelMessage::Kind::released && held_[k]) {
    held_[k] = false;
    release(*key);
  }
}

void PanelReaction::press(int key, MonoTime now) {
  switch (function()) {
    case SwitchFunction::kManual: press_manual(key, now); break;
    case SwitchFunction::kProgramSelection:
      // With the machine parameters open, the keys act as on a setting screen although the switch
      // still stands at program selection.
      if (parameter_list_shown()) {
        press_parameter_screen(key);
      } else {
        press_program_screen(key);
      }
      break;
    case SwitchFunction::kParameters:
      if (records_.status.REZIM == 4 || records_.status.REZIM == 10) {
        press_cycle(key, now);  // the touch cycle's setting is driven by F2
      } else {
        press_parameter_screen(key);
      }
      break;
    case SwitchFunction::kCycle:
    case SwitchFunction::kDressing: press_cycle(key, now); break;
  }
  // The press itself made the first step, so the first repeat is due 150 ms later. Pressing
  // another key while F3 is held puts the next repeat off as well.
  next_repeat_ = now + kRepeat;
}

void PanelReaction::release(int key) {
  // The screens' SET handling sets bit 0x01 on the press; it stays until F3 comes up or something
  // else rewrites TLAC.
  if (key == 3) records_.status.TLAC = static_cast<u8>(records_.status.TLAC & ~0x01);
}

void PanelReaction::press_manual(int key, MonoTime now) {
  data3& s = records_.status;
  const bool z_axis = (s.TLAC & 0x08) != 0;
  switch (key) {
    case 1:
      if (!z_axis) {
        // Starts from the present position, so a second press on the way begins a new three
        // seconds from there.
        move("XOSA", get("XOSA"), 0, 3 * kSecond, Ramp::Shape::once, now);
        note("X goes to 0");
      }
      break;
    case 2:
      if (z_axis) {
        set("ZOSA", 0);
      } else {
        set("XABS", get("XOSX"));
      }
      note(z_axis ? "Z reset" : "X reference reset");
      break;
    case 3:
      if (!z_axis) s.TLAC ^= 0x40;
      break;
    default: s.TLAC ^= 0x08; break;
  }
}

void PanelReaction::press_program_screen(int key) {
  data3& s = records_.status;
  const std::size_t count = std::size(kPrograms);
  if (key == 1 || key == 4) {
    // Adding count - 1 steps back without going below zero in unsigned arithmetic: with 18
    // entries, F4 on index 0 gives 17, and F1 on 17 gives 0.
    program_entry_ = (program_entry_ + (key == 1 ? 1 : count - 1)) % count;
    s.PROGRAM = kPrograms[program_entry_].program;
    s.TYP_PGM = kPrograms[program_entry_].type;
    s.TLAC = 0;
    note(std::string("program ") + kPrograms[program_entry_].name + " chosen");
  } else if (key == 3 && s.PROGRAM == 32) {
    // A non-zero PARAMETR is what makes parameter_list_shown true; from then on the keys go to
    // press_parameter_screen.
    s.PARAMETR = 1;
    s.TLAC = 0;
    note("machine parameters opened");
  } else if (key == 3 && s.PROGRAM == 23) {
    s.TLAC |= 0x01;
    set("VAR", get("VAR") + 10);
  } else if (key == 2 && s.PROGRAM == 23) {
    set("VAR", decode_number(defaults_.status.VAR, Encoding::s24_whole));
  }
}

void PanelReaction::move_selection(int direction) {
  data3& s = records_.status;
  const auto rows = rows_for(s.REZIM, parameter_list_shown());
  if (rows.empty()) return;
  const auto at = std::find_if(rows.begin(), rows.end(),
                               [&](const ParamRow& r) { return r.parametr == s.PARAMETR; });
  const auto count = static_cast<std::ptrdiff_t>(rows.size());
  // Wraps at both ends: with twelve rows, going back from index 0 gives (0 - 1 + 12) % 12 = 11. A
  // PARAMETR that matches no row leads to the first one.
  const std::ptrdiff_t index =
      at == rows.end() ? 0 : ((at - rows.begin()) + direction + count) % count;
  s.PARAMETR = rows[static_cast<std::size_t>(index)].parametr;
}

std::optional<PanelReaction::Target> PanelReaction::selected_target() const {
  const auto rows = rows_for(records_.status.REZIM, parameter_list_shown());
  const auto at = std::find_if(rows.begin(), rows.end(), [&](const ParamRow& r) {
    return r.parametr == records_.status.PARAMETR;
  });
  if (at == rows.end()) return std::nullopt;
  const auto field = find_field(at->field);
  // Byte -1, the whole field, becomes an offset of 0 within it; byte 3 of THRDL points three bytes
  // in.
  const std::size_t offset = field->offset + static_cast<std::size_t>(std::max(at->byte, 0));
  // The value carries the kind of change: positive adds, 0 toggles, -1 asks for the next slot
  // code. An add row therefore needs a step above zero.
  const std::int64_t step = at->change == Change::add      ? at->step
                            : at->change == Change::toggle ? 0
                                                           : -1;
  return Target{field->record, offset, at->as, step};
}

void PanelReaction::raise_selected() {
  const auto target = selected_target();
  if (!target) return;
  // The last branch takes the one-byte encodings. A row with another encoding needs its own size
  // here and in reset_selected.
  const std::size_t size = target->encoding == Encoding::s24_milli ? 3
                           : target->encoding == Encoding::u16be   ? 2
                                                                   : 1;
  auto bytes = records_.bytes(target->record).subspan(target->offset, size);
  const std::int64_t value = decode_number(bytes, target->encoding);
  // Rising stops at the encoding's maximum: a u8 at 255 stays there. For a toggle or a slot code
  // the lines below replace this result.
  std::int64_t next = std::min(value + target->step, max_value(target->encoding));
  if (target->step == 0) next = value == 0 ? 1 : 0;
  if (target->step < 0) {
    const auto at = std::find(std::begin(kSlotCodes), std::end(kSlotCodes), static_cast<u8>(value));
    // After 10 comes 13, and after 14 the order starts again at 0. A code that is not in the list,
    // such as 11, also goes to 0.
    next = at == std::end(kSlotCodes) || at + 1 == std::end(kSlotCodes) ? kSlotCodes[0] : *(at + 1);
  }
  const auto encoded = encode_number(next, target->encoding);
  std::copy(encoded.begin(), encoded.end(), bytes.begin());
}

void PanelReaction::reset_selected() {
  const auto target = selected_target();
  if (!target) return;
  const std::size_t size = target->encoding == Encoding::s24_milli ? 3
                           : target->encoding == Encoding::u16be   ? 2
                                                                   : 1;
  // Copies just the selected bytes, so the neighbours in a shared field such as EEPROM keep their
  // changes.
  const auto from = defaults_.bytes(target->record).subspan(target->offset, size);
  auto to = records_.bytes(target->record).subspan(target->offset, size);
  std::copy(from.begin(), from.end(), to.begin());
  // "100%" on the override rows of a P program.
  if (records_.status.REZIM == 26 && records_.status.PARAMETR >= 16 &&
      records_.status.PARAMETR <= 21)
    to[0] = 100;
}

void PanelReaction::press_parameter_screen(int key) {
  data3& s = records_.status;
  const bool x_z_key = s.REZIM == 26 || s.REZIM == 35 || s.REZIM == 28;  // F4 labelled "X/Z"
  switch (key) {
    case 1: move_selection(+1); break;
    case 2:
      // On a slot row RES acts on the ten slots together, whichever is selected; rows 10 and 11 of
      // the same screen are reset singly.
      if (s.REZIM == 14 && s.PARAMETR < 10) {
        std::copy(defaults_.setup.THRDL.begin(), defaults_.setup.THRDL.end(),
                  records_.setup.THRDL.begin());
        note("all slots reset");
      } else {
        reset_selected();
      }
      break;
    case 3:
      s.TLAC |= 0x01;
      raise_selected();
      break;
    default:
      if (x_z_key) {
        s.TLAC ^= 0x08;
      } else {
        move_selection(-1);
      }
      break;
  }
}

void PanelReaction::press_cycle(int key, MonoTime now) {
  data3& s = records_.status;
  const bool touch_setting = s.REZIM == 4 || s.REZIM == 10;
  if (touch_setting && key == 2) {
    // Start tch -> Wait tch -> (learning) RES -> End tch -> Start tch.
    switch (s.TCH_STAV) {
      case 0:
        s.TCH_STAV = 1;
        // F2 does nothing while TCH_STAV is 1; advance_to sets it to 3 once this time is reached,
        // and F2 works again.
        touch_wait_until_ = now + kTouchLearn;
        break;
      case 3: s.TCH_STAV = 4; break;
      case 4: s.TCH_STAV = 0; break;
      default: break;
    }
    return;
  }
  if (key == 4) {
    s.TLAC ^= 0x08;
  } else if (key == 1 && s.REZIM == 1) {
    // REZIM 1 is both the dressing mode's screen and the cycle screen of DIA. This branch comes
    // before the cycle start, so F1 there only drives X.
    move("XOSA", get("XOSA"), 160000, 2 * kSecond, Ramp::Shape::once, now);
    note("X goes to the diamond");
  } else if (key == 1 && !phase_ && !touch_setting) {
    // A set phase_ means a cycle is running, so a second F1 does not restart it.
    start_cycle(now);
  }
}

void PanelReaction::start_cycle(MonoTime now) {
  note(std::string("cycle of ") + kPrograms[program_entry_].name + " starts");
  // Z sweeps on its own six-second round, independent of the phases, until enter_phase finds the
  // table finished and stops it.
  move("ZOSX", get("LUSTUL"), get("PUSTUL"), kTableReversal, Ramp::Shape::back_and_forth, now);
  move("ZOSA", get("LUSTUL"), get("PUSTUL"), kTableReversal, Ramp::Shape::back_and_forth, now);
  enter_phase(0, now);
}

void PanelReaction::enter_phase(std::size_t phase, MonoTime now) {
  const auto phases = phases_of(kPrograms[program_entry_].family);
  data3& s = records_.status;
  // An index past the table ends the cycle. The X motion is not stopped here, so advance_to can
  // still write its end value right after this returns.
  if (phase >= phases.size()) {
    phase_.reset();
    s.AUT_STAV = 0;
    s.TCH_STAV = 0;
    stop_motion("ZOSX");
    stop_motion("ZOSA");
    note("cycle done");
    return;
  }
  const Phase& p = phases[phase];
  phase_ = phase;
  phase_start_ = now;
  s.AUT_STAV = p.aut_stav;
  // The counter motion of a finished dwell is still registered, and advance_to would write it once
  // more over the zero below.
  stop_motion("TCH_STAV");
  s.TCH_STAV = 0;
  if (p.uvrate != 0) s.UVRATE = p.uvrate;
  if (p.dwell != nullptr) {
    // With T1 = 3 TCH_STAV runs from 0 to 3 in three seconds; ramp_value rounds, so it shows 1
    // from 0.5 s and 2 from 1.5 s. A time of 0 counts as one second, the same minimum advance_to
    // uses.
    const std::int64_t seconds = std::max<std::int64_t>(1, get(p.dwell));
    move("TCH_STAV", 0, seconds, seconds * kSecond, Ramp::Shape::once, now);
  }
  if (p.x_move != 0) {
    const std::int64_t x = get("XOSA");
    move("XOSA", x, x + p.x_move, p.duration, Ramp::Shape::once, now);
  }
}

void PanelReaction::advance_to(MonoTime now) {
  if (held_[3] && (function() == SwitchFunction::kParameters || parameter_list_shown() ||
                   records_.status.PROGRAM == 23)) {
    // Makes up for the time between calls: 450 ms after the press three repeats have been done,
    // however many calls covered it.
    while (next_repeat_ <= now) {
      if (records_.status.REZIM == 3 && records_.status.PROGRAM == 23) {
        set("VAR", get("VAR") + 10);
      } else if (!(records_.status.REZIM == 14 && records_.status.PARAMETR < 10)) {
        raise_selected();  // a slot's code steps once per press, values while held
      }
      next_repeat_ += kRepeat;
    }
  }
  if (touch_wait_until_ && now >= *touch_wait_until_) {
    records_.status.TCH_STAV = 3;
    touch_wait_until_.reset();
  }
  // Phases come before the motions below, so a motion started by a new phase gets its first value
  // in this same call.
  if (phase_) {
    const Phase& p = phases_of(kPrograms[program_entry_].family)[*phase_];
    const std::chrono::milliseconds length =
        p.dwell != nullptr ? std::max<std::int64_t>(1, get(p.dwell)) * kSecond : p.duration;
    // The next phase starts at the nominal end, not at now: a phase due at 1500 ms but seen at
    // 1540 ms hands over at 1500, so late calls do not stretch the cycle.
    if (now - phase_start_ >= length) enter_phase(*phase_ + 1, phase_start_ + length);
  }
  for (const Motion& m : motions_) {
    const auto bytes = encode_number(ramp_value(m.ramp, now - m.start), m.encoding);
    std::copy(bytes.begin(), bytes.end(),
              records_.bytes(m.record).begin() + static_cast<std::ptrdiff_t>(m.offset));
  }
  // Erased after the write above, so a finished motion has stored its exact end value even when
  // the call came late. Back-and-forth motions run until they are stopped.
  std::erase_if(motions_, [&](const Motion& m) {
    return m.ramp.shape == Ramp::Shape::once && now - m.start >= m.ramp.period;
  });
}

std::vector<std::string> PanelReaction::take_notes() {
  std::vector<std::string> out;
  out.swap(notes_);
  return out;
}

}  // namespace q47::sim
