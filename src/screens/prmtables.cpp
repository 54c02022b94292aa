/*
 * Holds the parameter tables as compile-time data and turns record values into list texts. A table
 * entry ties an index to a list row, a value kind and a pointer into a record; prm2s walks a table
 * and format_value writes each value into the `PrmV` slot of its row. `PrmP` exposes the same
 * slots by address, so a list sees new texts without being given new pointers. A screen therefore
 * calls prm2s first, then uses prm_at to find the row to mark.
 */
#include "screens/prmtables.h"

#include <cstdio>
#include <utility>

#include "graphics/kamenicky.h"
#include "link/format.h"

namespace q47 {

std::array<std::array<char, kValueSlotBytes>, kValueSlots> PrmV{};

namespace {

template <std::size_t... I>
constexpr std::array<const char*, kValueSlots> slot_addresses(std::index_sequence<I...>) {
  // Expands to the address of every slot in order. The slots are static and never move, so these
  // pointers stay valid while the texts change.
  return {PrmV[I].data()...};
}

// Row 255 lies beyond every label list here, the longest having 59 rows, so row_label returns null
// for it.
constexpr prm kNoEntry{kNoRow, 0, 0, nullptr};

// Value kinds.
enum Kind : u8 {
  // The numbers matter: kMachineParameters writes its kinds as plain digits, so renumbering a kind
  // here would change how those values are formatted.
  kNone = 0,
  kU8 = 1,
  kU16 = 2,
  kThousandths = 3,
  kS8 = 4,
  kSlotCode = 5,
  kSpeed = 6,
  kCheckBox = 7,
  kUnit = 8,
  kAxisPair = 9,
  kProgramType = 10,
};

constexpr prm entry(u8 n, u8 b, u8 m, const u8* p) { return {n, b, m, p}; }
// A row marked without a value of its own.
constexpr prm mark(u8 n) { return {n, kNone, 0, nullptr}; }

// A table of `N` entries of no row, with the given entries placed at their indexes.
struct Placed {
  u8 index;
  prm value;
};
template <std::size_t N, std::size_t K>
constexpr std::array<prm, N> table_with(const std::array<Placed, K>& placed) {
  std::array<prm, N> table{};
  // Without this fill an unplaced entry would have `n` 0 and mark the first row instead of none.
  table.fill(kNoEntry);
  // For constexpr tables an index of `N` or more stops the build, and of two entries with the same
  // index the later one wins.
  for (const Placed& p : placed) table[p.index] = p.value;
  return table;
}

}  // namespace

const std::array<const char*, kValueSlots> PrmP =
    slot_addresses(std::make_index_sequence<kValueSlots>{});

void reset_value_slots() {
  // prm2s skips entries without a value, so a text from an earlier list stays in its slot until it
  // is cleared here or overwritten.
  for (auto& slot : PrmV) slot.fill('\0');
}

prm prm_at(std::span<const prm> table, std::size_t index) {
  return index < table.size() ? table[index] : kNoEntry;
}

const char* row_label(std::span<const char* const> labels, u8 n) {
  return n < labels.size() ? labels[n] : nullptr;
}

// ---- Tables ---------------------------------------------------------------------------------

constexpr std::array<prm, 23> PrmTblB1 = {{
    kNoEntry,
    entry(0, kThousandths, 3, DATA1.FV.data()),
    entry(1, kThousandths, 1, DATA1.X0.data()),
    entry(2, kThousandths, 1, DATA1.X1.data()),
    entry(3, kThousandths, 1, DATA1.X2.data()),
    kNoEntry,
    entry(4, kU16, 1, DATA1.F1.data()),
    entry(5, kU16, 1, DATA1.F2.data()),
    entry(6, kU16, 1, DATA1.F3.data()),
    kNoEntry,
    entry(7, kU8, 0, &DATA1.T1),
    entry(8, kU8, 0, &DATA1.T2),
    entry(9, kU8, 0, &DATA1.T3),
    kNoEntry,
    kNoEntry,
    kNoEntry,
    entry(10, kU8, 0, &DATA1.ORZ1),
    entry(11, kU8, 0, &DATA1.ORZ2),
    entry(12, kU8, 0, &DATA1.ORZ3),
    entry(13, kU8, 0, &DATA1.OOT1),
    entry(14, kU8, 0, &DATA1.OOT2),
    entry(15, kU8, 0, &DATA1.OOT3),
    entry(16, kThousandths, 1, DATA1.LUNP2.data()),
}};
constexpr std::array<const char*, 17> PrmListB1 = {
    "FV=", "X0=",  "X1=",  "X2=",  "F1=",  "F2=",  "F3=",  "T1=",   "T2=",
    "T3=", "Oz1=", "Oz2=", "Oz3=", "Oo1=", "Oo2=", "Oo3=", "ZOFF=",
};

// Index 15 marks row 0 but carries no value; the text of that row comes from the entry at index 1.
constexpr std::array<prm, 16> PrmTblB2 = {{
    kNoEntry,
    entry(0, kThousandths, 3, DATA1.FV.data()),
    entry(1, kThousandths, 1, DATA1.X0.data()),
    entry(2, kThousandths, 1, DATA1.X1.data()),
    entry(3, kThousandths, 1, DATA1.X2.data()),
    kNoEntry,
    entry(4, kU16, 1, DATA1.F1.data()),
    entry(5, kU16, 1, DATA1.F2.data()),
    entry(6, kU16, 1, DATA1.F3.data()),
    entry(7, kU16, 1, DATA1.F4.data()),
    entry(8, kU8, 0, &DATA1.T1),
    entry(9, kU8, 0, &DATA1.T2),
    entry(10, kU8, 0, &DATA1.T3),
    kNoEntry,
    entry(11, kU8, 0, &DATA1.UVR),
    mark(0),
}};
constexpr std::array<const char*, 12> PrmListB2 = {
    "FV=", "X0=", "X1=", "X2=", "RIN=", "MIN=", "FIN=", "FINC=", "DW1=", "DW2=", "DW3=", "UVR=",
};

constexpr std::array<prm, 3> PrmTblB3 = {{
    kNoEntry,
    entry(0, kThousandths, 3, DATA1.FV.data()),
    entry(1, kThousandths, 1, DATA1.X0.data()),
}};
constexpr std::array<const char*, 2> PrmListB3 = {"FV=", "X0="};

// This table reaches slot 0 only, so prm2s leaves the slots of the other 21 labels as they are.
constexpr std::array<prm, 2> PrmTblB5 = {{
    kNoEntry,
    entry(0, kThousandths, 3, DATA1.FV.data()),
}};
constexpr std::array<const char*, 22> PrmListB5 = {
    "FV=",  "X0=",  "X1=",  "X2=",  "X3=",  "X4=",  "X5=",  "X6=",  "X7=",  "X8=",  "X9=",
    "X10=", "X11=", "X12=", "X13=", "X14=", "X15=", "X16=", "X17=", "X18=", "X19=", "X20=",
};

constexpr std::array<prm, 16> PrmTblB6 = table_with<16>(std::array<Placed, 3>{{
    {3, entry(0, kU16, 1, DATA1.F1.data())},
    {4, entry(1, kU8, 0, &DATA1.T1)},
    {15, mark(0)},
}});
constexpr std::array<const char*, 2> PrmListB6 = {"F=", "T="};

// The signed values are single bytes, the second byte of `F1` and of `F2`, hence the `+ 1`.
constexpr std::array<prm, 16> PrmTblB7 = table_with<16>(std::array<Placed, 3>{{
    {3, entry(0, kS8, 1, DATA1.F1.data() + 1)},
    {4, entry(1, kS8, 1, DATA1.F2.data() + 1)},
    {5, entry(2, kU8, 0, &DATA1.T1)},
}});
constexpr std::array<const char*, 3> PrmListB7 = {"INCL=", "INCR=", "DW="};

// Indexes 0 to 9 are the group slots, one code byte each. Indexes 11 to 15 share row 11 and the
// same speed byte, so formatting them repeatedly writes the same text. No fill with kNoEntry is
// needed because all 16 entries are assigned.
constexpr std::array<prm, 16> PrmTblB10A = [] {
  std::array<prm, 16> table{};
  for (u8 k = 0; k < 10; ++k) table[k] = entry(k, kSlotCode, 0, DATA4.THRDL.data() + k);
  table[10] = entry(10, kThousandths, 0, DATA4.B_POINT.data());
  for (u8 k = 11; k < 16; ++k) table[k] = entry(11, kSpeed, 0, &DATA4.SPEED_HRDL);
  return table;
}();
// Rows 0 to 9 have no label, so key_name returns null for them.
constexpr std::array<const char*, 12> PrmListB10A = {
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, "TP=",   "SPE1=",
};

// Translates a group-slot code into a row of PrmListB10B: codes 0 to 10 map to themselves, 13 to
// row 11 ("AB") and 14 to row 12 ("----"). The entries carry no value, so the table serves for
// lookup, not for prm2s.
constexpr std::array<prm, 16> PrmTblB10B = {{
    mark(0),
    mark(1),
    mark(2),
    mark(3),
    mark(4),
    mark(5),
    mark(6),
    mark(7),
    mark(8),
    mark(9),
    mark(10),
    kNoEntry,
    kNoEntry,
    mark(11),
    mark(12),
    kNoEntry,
}};
constexpr std::array<const char*, 13> PrmListB10B = {
    "Pgm0", "Pgm1", "Pgm2", "Pgm3", "Pgm4", "Pgm5", "Pgm6",
    "Pgm7", "Pgm8", "Pgm9", "TP",   "AB",   "----",
};

constexpr std::array<prm, 16> PrmTblB11 = table_with<16>(std::array<Placed, 3>{{
    {0, entry(0, kU8, 0, &DATA5.ABI)},
    {1, entry(1, kU8, 0, &DATA5.KAUD)},
    {2, entry(2, kU8, 0, &DATA5.NXD)},
}});
constexpr std::array<const char*, 9> PrmListB11 = {
    "ABI=", "KAUD=", "NXD=", "ABI1=", "KAUD1=", "NXD1=", "ABI2=", "KAUD2=", "NXD2=",
};

namespace {

// Kind and EEPROM byte of the machine parameters P1 to P59; P39 has a byte but kind 0.
struct MachineParameter {
  u8 kind;
  u8 byte;
};
// Stands for "no value", so a parameter cannot be placed at EEPROM byte 255.
constexpr u8 kNoByte = 255;
// The position gives the parameter number less one: {8, 24} at position 16 is P17, of kind kUnit,
// with its value at byte 24.
constexpr std::array<MachineParameter, 59> kMachineParameters = {{
    {1, 0},       {1, 1},       {1, 2},       {4, 3},       {4, 4},       {1, 6},
    {1, 7},       {1, 5},       {1, 12},      {4, 13},      {4, 14},      {1, 16},
    {1, 17},      {1, 15},      {1, 22},      {1, 23},      {8, 24},      {1, 25},
    {9, 26},      {3, 27},      {3, 30},      {1, 33},      {1, 34},      {3, 35},
    {7, 38},      {0, kNoByte}, {0, kNoByte}, {1, 41},      {1, 42},      {0, kNoByte},
    {0, kNoByte}, {7, 48},      {7, 49},      {1, 50},      {1, 51},      {0, kNoByte},
    {7, 53},      {0, kNoByte}, {0, 55},      {0, kNoByte}, {0, kNoByte}, {0, kNoByte},
    {0, kNoByte}, {0, kNoByte}, {0, kNoByte}, {0, kNoByte}, {0, kNoByte}, {10, 64},
    {10, 65},     {10, 66},     {10, 67},     {10, 68},     {10, 69},     {10, 70},
    {10, 71},     {10, 72},     {10, 73},     {0, kNoByte}, {0, kNoByte},
}};

// "P1=" to "P59=", each in 5 bytes.
constexpr auto kMachineLabelTexts = [] {
  // Value-initialised to zeros, which supplies the terminator: "P59=" uses four characters and
  // leaves the fifth byte 0.
  std::array<std::array<char, 5>, 59> texts{};
  for (std::size_t k = 0; k < texts.size(); ++k) {
    const std::size_t number = k + 1;
    std::size_t at = 0;
    texts[k][at++] = 'P';
    // Numbers below 10 get no leading zero: 7 becomes "P7=", 42 becomes "P42=".
    if (number >= 10) texts[k][at++] = static_cast<char>('0' + number / 10);
    texts[k][at++] = static_cast<char>('0' + number % 10);
    texts[k][at++] = '=';
  }
  return texts;
}();

}  // namespace

constexpr std::array<prm, 64> PrmTblP = [] {
  std::array<prm, 64> table{};
  table.fill(kNoEntry);
  for (u8 k = 0; k < kMachineParameters.size(); ++k) {
    const MachineParameter& mp = kMachineParameters[k];
    const u8* p = mp.byte == kNoByte ? nullptr : DATA2.EEPROM.data() + mp.byte;
    // Table indexes start at 1 and rows at 0, so `PARAMETR` 17 marks row 16. Index 0 and indexes
    // 60 to 63 keep kNoEntry.
    table[k + 1] = entry(k, mp.kind, 0, p);
  }
  return table;
}();
constexpr std::array<const char*, 59> PrmListP = [] {
  std::array<const char*, 59> labels{};
  for (std::size_t k = 0; k < labels.size(); ++k) labels[k] = kMachineLabelTexts[k].data();
  return labels;
}();

constexpr std::array<const char*, 2> TxtB10 = {"nastavitelná"_kam, "rychle"};

// ---- Formatting -----------------------------------------------------------------------------

namespace {

// Every table entry with a value names one of the slots.
template <std::size_t N>
constexpr bool well_formed(const std::array<prm, N>& table) {
  for (const prm& e : table) {
    // Entries without a value may carry any row, kNoRow included, since nothing is written for
    // them.
    if (e.b != kNone && e.n >= kValueSlots) return false;
  }
  return true;
}
// A row number outside the slots stops the build here. PrmTblB10B is not listed; none of its
// entries has a value.
static_assert(well_formed(PrmTblB1) && well_formed(PrmTblB2) && well_formed(PrmTblB3));
static_assert(well_formed(PrmTblB5) && well_formed(PrmTblB6) && well_formed(PrmTblB7));
static_assert(well_formed(PrmTblB10A) && well_formed(PrmTblB11) && well_formed(PrmTblP));

struct ProgramType {
  u8 code;
  const char* text;
};
constexpr std::array<ProgramType, 7> kProgramTypes = {{
    {4, "P"},
    {9, "A"},
    {18, "Z TCHIN"},
    {19, "P TCHIN"},
    {36, "P PZ"},
    {50, "Z TCHIN PZ"},
    {65, "W"},
}};

// The slot text of a group-slot code: the label of its row of the choice list. A code without
// a row (11, 12, 15, or 16 and above) shows its number after a question mark.
void slot_code_text(char* slot, u8 code) {
  // Code 13 gives row 11 and the text "AB"; code 11 gives kNoRow, hence a null label and the text
  // "?11".
  const u8 n = prm_at(PrmTblB10B, code).n;
  if (const char* label = row_label(PrmListB10B, n); label != nullptr) {
    strcpy_(slot, label);
  } else {
    std::snprintf(slot, kValueSlotBytes, "?%u", unsigned{code});
  }
}

// The caller must pass a non-null `p` for kinds 1 to 10 and a slot of kValueSlotBytes. Digits are
// written with offset 0, unlike the compact glyphs of the axis windows.
void format_value(char* slot, u8 kind, const u8* p) {
  switch (kind) {
    case kU8: b2s(slot, p, 0); break;
    case kU16: d2s(slot, p, 0); break;
    case kThousandths: f2s(slot, p, 0); break;
    case kS8: c2s(slot, p, 0); break;
    case kSlotCode: slot_code_text(slot, *p); break;
    case kSpeed: strcpy_(slot, TxtB10[*p == 0 ? 0 : 1]); break;
    case kCheckBox: strcpy_(slot, *p != 0 ? "\xF1" : "\xF0"); break;
    case kUnit: strcpy_(slot, *p != 0 ? "in" : "mm"); break;
    case kAxisPair: strcpy_(slot, *p != 0 ? "HDAPT" : "HTPAD"); break;
    case kProgramType:
      for (const ProgramType& type : kProgramTypes) {
        // A code missing from kProgramTypes matches nothing, and the slot keeps its former text.
        if (type.code == *p) strcpy_(slot, type.text);
      }
      break;
    default: break;  // kind 0 and unknown kinds keep the slot's text
  }
}

}  // namespace

void prm2s(std::span<const prm> table, u8 count) {
  // Clamping lets a caller pass a count larger than the table, such as 64 for a shorter one.
  const std::size_t end = count < table.size() ? count : table.size();
  for (std::size_t i = 0; i < end; ++i) {
    const prm& e = table[i];
    // The null check covers machine parameters without an EEPROM byte. When several entries name
    // one slot, the last one formatted decides its text.
    if (e.b == kNone || e.n >= kValueSlots || e.p == nullptr) continue;
    format_value(PrmV[e.n].data(), e.b, e.p);
  }
}

}  // namespace q47
