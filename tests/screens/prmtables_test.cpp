// Value texts of the parameter tables: every kind of value, the rows that a table leaves
// alone, the group-slot codes without a name, and indexes beyond a table.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "graphics/kamenicky.h"
#include "link/format.h"
#include "screens/prmtables.h"
#include "screens/test_support.h"

namespace q47::test {
namespace {

// Puts raw bytes into the DATA blocks, lets prm2s turn the rows of a table into text, and reads
// the result back from the shared PrmV slots. prm2s writes only the slots whose rows yield a
// value, so a text from an earlier call stays visible, and several tests rely on exactly that. The
// remaining tests check the lookups prm_at and row_label at and beyond the ends of their tables,
// and the link from PrmP to the slots.
class PrmTablesTest : public ScreenTest {};

// Returns a string so that EXPECT_EQ compares the characters and not two pointers.
std::string slot(std::size_t n) { return PrmV[n].data(); }

// Multi-byte values are stored high byte first: 0x00 0x30 0x39 is 12345, shown as 12.345, and 0xFF
// 0xCF 0xC7 is -12345. The same field can be read differently by two tables: PrmTblB6 takes both
// bytes of F1 as unsigned, 0x012C = 300, while PrmTblB7 takes only the low byte as signed, so
// 0x01FE gives -2 and not 510.
TEST_F(PrmTablesTest, EveryKindWritesItsText) {
  struct Case {
    const char* what;
    std::function<void()> set;
    std::span<const prm> table;
    // Number of table entries to go through, not the number of slots written.
    u8 count;
    // Slots count from 0, so P17 is found in slot 16.
    std::size_t slot;
    std::string text;
  };
  const Case cases[] = {
      {"FV 12.345",
       [] {
         DATA1.FV = {0x00, 0x30, 0x39};
       },
       PrmTblB1, 23, 0, "12.345"},
      {"FV -12.345",
       [] {
         DATA1.FV = {0xFF, 0xCF, 0xC7};
       },
       PrmTblB1, 23, 0, "-12.345"},
      {"T1 0", [] { DATA1.T1 = 0; }, PrmTblB6, 16, 1, "0"},
      {"T1 255", [] { DATA1.T1 = 255; }, PrmTblB1, 23, 7, "255"},
      {"F1 300",
       [] {
         DATA1.F1 = {0x01, 0x2C};
       },
       PrmTblB6, 16, 0, "300"},
      {"F1 65535",
       [] {
         DATA1.F1 = {0xFF, 0xFF};
       },
       PrmTblB1, 23, 4, "65535"},
      {"INCL -2",
       [] {
         DATA1.F1 = {0x01, 0xFE};
       },
       PrmTblB7, 16, 0, "-2"},
      {"INCR 127",
       [] {
         DATA1.F2 = {0x00, 0x7F};
       },
       PrmTblB7, 16, 1, "127"},
      {"ZOFF",
       [] {
         DATA1.LUNP2 = {0x80, 0x00, 0x00};
       },
       PrmTblB1, 23, 16, "-8388.608"},
      {"P17 mm", [] { DATA2.EEPROM[24] = 0; }, PrmTblP, 64, 16, "mm"},
      {"P17 in", [] { DATA2.EEPROM[24] = 1; }, PrmTblP, 64, 16, "in"},
      {"P19 HTPAD", [] { DATA2.EEPROM[26] = 0; }, PrmTblP, 64, 18, "HTPAD"},
      {"P19 HDAPT", [] { DATA2.EEPROM[26] = 7; }, PrmTblP, 64, 18, "HDAPT"},
      {"P25 empty box", [] { DATA2.EEPROM[38] = 0; }, PrmTblP, 64, 24, "\xF0"},
      {"P25 ticked box", [] { DATA2.EEPROM[38] = 2; }, PrmTblP, 64, 24, "\xF1"},
      {"P4 s8", [] { DATA2.EEPROM[3] = 0x80; }, PrmTblP, 64, 3, "-128"},
      {"P20 thousandths",
       [] {
         DATA2.EEPROM[27] = 0;
         DATA2.EEPROM[28] = 0x03;
         DATA2.EEPROM[29] = 0xE8;
       },
       PrmTblP, 64, 19, "1.000"},
      {"P48 P", [] { DATA2.EEPROM[64] = 4; }, PrmTblP, 64, 47, "P"},
      {"P49 A", [] { DATA2.EEPROM[65] = 9; }, PrmTblP, 64, 48, "A"},
      {"P50 Z TCHIN", [] { DATA2.EEPROM[66] = 18; }, PrmTblP, 64, 49, "Z TCHIN"},
      {"P51 P TCHIN", [] { DATA2.EEPROM[67] = 19; }, PrmTblP, 64, 50, "P TCHIN"},
      {"P52 P PZ", [] { DATA2.EEPROM[68] = 36; }, PrmTblP, 64, 51, "P PZ"},
      {"P53 Z TCHIN PZ", [] { DATA2.EEPROM[69] = 50; }, PrmTblP, 64, 52, "Z TCHIN PZ"},
      {"P57 W", [] { DATA2.EEPROM[73] = 65; }, PrmTblP, 64, 56, "W"},
      {"slot 3 AB", [] { DATA4.THRDL[3] = 13; }, PrmTblB10A, 16, 3, "AB"},
      {"slot 3 TP", [] { DATA4.THRDL[3] = 10; }, PrmTblB10A, 16, 3, "TP"},
      {"slot 0 Pgm3", [] { DATA4.THRDL[0] = 3; }, PrmTblB10A, 16, 0, "Pgm3"},
      {"slot 9 ----", [] { DATA4.THRDL[9] = 14; }, PrmTblB10A, 16, 9, "----"},
      {"TP",
       [] {
         DATA4.B_POINT = {0x00, 0x01, 0xF4};
       },
       PrmTblB10A, 16, 10, "0.500"},
      {"SPE1 0", [] { DATA4.SPEED_HRDL = 0; }, PrmTblB10A, 16, 11, "nastavitelná"_kam},
      {"SPE1 1", [] { DATA4.SPEED_HRDL = 1; }, PrmTblB10A, 16, 11, "rychle"},
      {"SPE1 255", [] { DATA4.SPEED_HRDL = 255; }, PrmTblB10A, 16, 11, "rychle"},
      {"NXD", [] { DATA5.NXD = 12; }, PrmTblB11, 16, 2, "12"},
  };
  for (const Case& c : cases) {
    // The setters change global data and nothing is reset between cases, so each one writes all
    // the bytes its own row reads.
    c.set();
    prm2s(c.table, c.count);
    EXPECT_EQ(slot(c.slot), c.text) << c.what;
  }
}

// Codes 10, 13 and 14 have names, but 11, 12 and those tested from 15 up do not. They appear as a
// question mark and the decimal code, so the longest text, "?255", takes five bytes with its
// terminator.
TEST_F(PrmTablesTest, GroupSlotCodesWithoutANameShowTheirNumber) {
  struct Case {
    u8 code;
    std::string text;
  };
  for (const Case& c : {Case{11, "?11"}, Case{12, "?12"}, Case{15, "?15"}, Case{16, "?16"},
                        Case{200, "?200"}, Case{255, "?255"}}) {
    DATA4.THRDL[5] = c.code;
    prm2s(PrmTblB10A, 16);
    EXPECT_EQ(slot(5), c.text) << int{c.code};
  }
}

// Type 36 has to run first to put a known text in the slot. Type 5 matches no name, and prm2s then
// leaves "P PZ" standing instead of clearing it.
TEST_F(PrmTablesTest, UnknownProgramTypeKeepsTheSlotText) {
  DATA2.EEPROM[64] = 36;
  prm2s(PrmTblP, 64);
  EXPECT_EQ(slot(47), "P PZ");
  DATA2.EEPROM[64] = 5;
  prm2s(PrmTblP, 64);
  EXPECT_EQ(slot(47), "P PZ");
}

TEST_F(PrmTablesTest, RowsWithoutAValueKeepTheirText) {
  // P39 has a byte but no kind; the touch-cycle count of 2 never reaches X0.
  strcpy_(PrmV[38].data(), "old");
  // The byte is set to a nonzero value so that a wrongly formatted row would show 9 instead of
  // "old".
  DATA2.EEPROM[55] = 9;
  prm2s(PrmTblP, 64);
  EXPECT_EQ(slot(38), "old");
  strcpy_(PrmV[1].data(), "old X0");
  put24(DATA1.X0, 1000);
  prm2s(PrmTblB3, 2);
  EXPECT_EQ(slot(1), "old X0");
  // A count beyond the table stops at its end; a count of 0 writes nothing.
  put24(DATA1.FV, 2000);
  // PrmTblB5 has only two entries, so the count of 23 must be cut to the table's size or prm2s
  // would read past its end.
  prm2s(PrmTblB5, 23);
  EXPECT_EQ(slot(0), "2.000");
  put24(DATA1.FV, 3000);
  // FV is now 3000, so an unchanged "2.000" proves that nothing was written.
  prm2s(PrmTblB1, 0);
  EXPECT_EQ(slot(0), "2.000");
}

// prm_at answers an index past the end with an empty entry whose n is kNoRow, so callers can test
// n without checking the table size first. Index 257 guards against narrowing to a byte: it would
// wrap to 1, a real entry of PrmTblB5.
TEST_F(PrmTablesTest, AnIndexBeyondATableSelectsNoRow) {
  struct Case {
    std::span<const prm> table;
    std::size_t index;
  };
  for (const Case c :
       {Case{PrmTblB2, 16}, Case{PrmTblB2, 40}, Case{PrmTblB1, 23}, Case{PrmTblB5, 2},
        Case{PrmTblB5, 257}, Case{PrmTblP, 64}, Case{PrmTblB10B, 255}}) {
    const prm e = prm_at(c.table, c.index);
    EXPECT_EQ(e.n, kNoRow) << c.index;
    EXPECT_EQ(e.b, 0) << c.index;
    EXPECT_EQ(e.m, 0) << c.index;
    EXPECT_EQ(e.p, nullptr) << c.index;
  }
  EXPECT_EQ(prm_at(PrmTblB2, 15).n, 0);  // the last entry marks FV without a value
  // A missing label is a null pointer, whereas index 11 of PrmListB10A has one, so a caller must
  // test the result before using it as text.
  EXPECT_EQ(row_label(PrmListB1, 17), nullptr);
  EXPECT_EQ(row_label(PrmListB10A, 4), nullptr);
  EXPECT_STREQ(row_label(PrmListB10A, 11), "SPE1=");
}

// Table indexes run one ahead of labels and slots: index 17 selects row 16, which is labelled
// "P17=". Index 0 and the indexes 60 to 63 lie inside the table but select no row.
TEST_F(PrmTablesTest, MachineParameterLabelsAndRows) {
  EXPECT_STREQ(PrmListP[0], "P1=");
  EXPECT_STREQ(PrmListP[16], "P17=");
  EXPECT_STREQ(PrmListP[58], "P59=");
  for (std::size_t k = 1; k <= 59; ++k) EXPECT_EQ(prm_at(PrmTblP, k).n, k - 1);
  for (const std::size_t k : {0, 60, 61, 62, 63}) EXPECT_EQ(prm_at(PrmTblP, k).n, kNoRow);
}

// Because PrmP holds the addresses of the slot buffers, a list given PrmP sees new texts as soon
// as prm2s writes them. The buffers must therefore be filled in place.
TEST_F(PrmTablesTest, ValueColumnPointsAtTheSlots) {
  for (std::size_t i = 0; i < kValueSlots; ++i) EXPECT_EQ(PrmP[i], PrmV[i].data());
}

}  // namespace
}  // namespace q47::test
