// The emulated graphics controller: cell conversions, the write modes, addressing of the
// display and the banks, and the window operations.
#include <gtest/gtest.h>

#include <algorithm>

#include "graphics/blit.h"
#include "graphics/vram.h"
#include "graphics/banks.h"
#include "graphics/gcemu.h"

namespace q47 {
namespace {

// Marks bank cells that nothing has written since SetUp().
constexpr NibbleCell kBankFill = 0xC0FFEE11u;

unsigned vd_pixel(unsigned x, unsigned y) {
  return cell_pixel(Read_(pixel_offset(kVirtualBase, x, y)), x % 8);
}

// The same pixel in a copy of video memory.
unsigned vd_pixel(const VideoMemory& memory, unsigned x, unsigned y) {
  // Read_ works on the live memory, so a copy has to be decoded by hand. Plane k supplies bit k of
  // the colour, and the leftmost pixel is the top bit of the byte.
  const std::uint16_t offset = pixel_offset(kVirtualBase, x, y);
  unsigned colour = 0;
  for (unsigned k = 0; k < 4; ++k) colour |= ((memory.plane[k][offset] >> (7 - x % 8)) & 1u) << k;
  return colour;
}

// Video memory alike but for the scratch byte, which every block write uses.
bool same_memory(const VideoMemory& a, const VideoMemory& b) {
  // The comparison stops at the scratch offset, so that byte and whatever follows it are left out.
  for (unsigned k = 0; k < 4; ++k)
    if (!std::equal(a.plane[k].begin(), a.plane[k].begin() + kScratchOffset, b.plane[k].begin()))
      return false;
  return true;
}

// Every pixel of the shown virtual display gets a colour from its position.
void paint_display() {
  for (unsigned y = 0; y < 240; ++y)
    for (unsigned x = 0; x < 320; ++x)
      solid_write(pixel_offset(kVirtualBase, x, y), static_cast<std::uint8_t>(0x80u >> (x % 8)),
                  (x * 7 + y * 3) % 16);
}

class GcemuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed InitGC() ends the set-up before the banks are touched.
    ASSERT_EQ(InitGC(), 0);
    for (std::uint32_t* bank : VRAM) std::fill(bank, bank + kBankCells, kBankFill);
  }
  // A 16-bit address is bank number times kBankCells plus the cell within the bank. With 16384
  // cells to a bank, address 20000 is cell 3616 of bank 1.
  static NibbleCell bank_cell(std::uint16_t address) {
    return VRAM[address / kBankCells][address % kBankCells];
  }
  static void set_bank_cell(std::uint16_t address, NibbleCell v) {
    VRAM[address / kBankCells][address % kBankCells] = v;
  }
};

TEST(GcemuTables, FollowTheirRules) {
  // BitMask widens each bit to a full nibble and X1Mask to the lowest bit of a nibble. smask
  // covers a pixel to the end of the cell, emask the start of the cell up to a pixel, and semask
  // is their overlap: from 3 to 5, 0x1F and 0xFC leave 0x1C.
  EXPECT_EQ(BitMask[0x00], 0u);
  EXPECT_EQ(BitMask[0x81], 0xF000000Fu);
  EXPECT_EQ(BitMask[0xFF], 0xFFFFFFFFu);
  EXPECT_EQ(ColorMask[14], 0xEEEEEEEEu);
  EXPECT_EQ(X1Mask[0xFF], 0x11111111u);
  EXPECT_EQ(X1Mask[0x82], 0x10000010u);
  EXPECT_EQ(X2Mask[0xF], 0x01010101u);
  EXPECT_EQ(X2Mask[0x5], 0x00010001u);
  EXPECT_EQ(M3Mask[0], 0x80);
  EXPECT_EQ(M3Mask[7], 0x01);
  EXPECT_EQ(smask[3], 0x1F);
  EXPECT_EQ(emask[0], 0x80);
  EXPECT_EQ(emask[2], 0xE0);
  EXPECT_EQ(emask[7], 0xFF);
  EXPECT_EQ(semask[3][5], 0x1C);
  EXPECT_EQ(semask[4][4], 0x08);
  EXPECT_EQ(semask[0][7], 0xFF);
}

TEST(GcemuCells, X1GivesEachPixelItsNibbleAndX2UndoesIt) {
  // The planes are one byte each with plane 0 lowest. Planes 1 to 3 full and plane 0 empty make
  // every pixel 2 + 4 + 8 = 14.
  EXPECT_EQ(X1(0xFFFFFF00u), ColorMask[14]);  // 8 pixels of colour 14
  EXPECT_EQ(X2(ColorMask[14]), 0xFFFFFF00u);
  const std::array<std::uint8_t, 8> colours{1, 15, 0, 9, 6, 14, 3, 8};
  const PlaneCell cell = make_cell(colours);
  const NibbleCell nibbles = X1(cell);
  for (unsigned i = 0; i < 8; ++i) EXPECT_EQ((nibbles >> (4 * (7 - i))) & 0xFu, colours[i]) << i;
  // The multiplication wraps modulo 2^32, which is well defined for unsigned values, so the walk
  // is the same on every run.
  PlaneCell v = 1;
  for (int i = 0; i < 10000; ++i, v = v * 2654435761u + 12345u) {  // a walk through many cells
    ASSERT_EQ(X2(X1(v)), v);
  }
  EXPECT_EQ(X1(X2(0x0123ABCDu)), 0x0123ABCDu);
}

TEST_F(GcemuTest, RotatorTurnsRightByTheModeCount) {
  struct Case {
    std::uint8_t mode, d, expected;
  };
  // The low three bits of the mode are the count. 0x27 turns 0x81 right by 7, the same as left by
  // 1, which gives 0x03; 0x20 turns by 0.
  const Case cases[] = {
      {0x21, 0x81, 0xC0}, {0x20, 0x81, 0x81}, {0x27, 0x81, 0x03}, {0x24, 0x1E, 0xE1}};
  for (const Case& c : cases) {
    ModeReg = c.mode;
    EXPECT_EQ(Rotator(c.d), c.expected) << int{c.mode};
  }
}

TEST_F(GcemuTest, WriteModes) {
  struct Case {
    const char* what;
    std::uint8_t mode, colour, background, mask, d;
    NibbleCell latch, old, expected;
  };
  // Cells hold one nibble per pixel, leftmost highest. Mask 0x0F copies only the right four pixels
  // of the latch. In the pixel mode the low three bits of d choose the pixel, so 0xFF means pixel
  // 7. Bit 7 of the background leaves the other pixels alone. In pattern mode, d = 0x0F with
  // background 3 and colour 9 gives 0x33339999.
  const Case cases[] = {
      {"copy under mask", 0x00, 0, 0, 0x0F, 0, 0xABCDEF01u, 0x22222222u, 0x2222EF01u},
      {"copy all", 0x00, 0, 0, 0xFF, 0, 0xABCDEF01u, 0x22222222u, 0xABCDEF01u},
      {"xor 15 inverts", 0x10, 15, 0, 0xFF, 0, 0, 0x0123456Fu, 0xFEDCBA90u},
      {"xor under mask", 0x10, 9, 0, 0xF0, 0, 0, 0x00000000u, 0x99990000u},
      {"pixel, transparent", 0x30, 4, 0x80, 0xFF, 0, 0, 0x77777777u, 0x47777777u},
      {"pixel, background 2", 0x30, 4, 0x02, 0xFF, 0, 0, 0x77777777u, 0x42222222u},
      {"pixel, masked off", 0x30, 4, 0x02, 0x7F, 0, 0, 0x77777777u, 0x72222222u},
      {"pixel, transparent masked off", 0x30, 4, 0x80, 0x7F, 0, 0, 0x77777777u, 0x77777777u},
      {"pixel 7 of d", 0x30, 5, 0x80, 0xFF, 0xFF, 0, 0x00000000u, 0x00000005u},
      {"pattern rotated", 0x21, 9, 0x80, 0xFF, 0x81, 0, 0x11111111u, 0x99111111u},
      {"pattern with background", 0x20, 9, 0x03, 0xFF, 0x0F, 0, 0x11111111u, 0x33339999u},
      {"colours use 4 bits", 0x20, 0xF9, 0x73, 0xFF, 0x0F, 0, 0x11111111u, 0x33339999u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ModeReg = c.mode;
    ColorReg = c.colour;
    BkgrReg = c.background;
    MaskReg = c.mask;
    PxReg = c.latch;
    // This address lies beyond the display's 9,600 cells, so the result can be read straight from
    // a bank.
    DPTR = 20000;
    set_bank_cell(DPTR, c.old);
    Write(c.d);
    EXPECT_EQ(bank_cell(20000), c.expected);
    // Writing must leave the latch alone in every mode, as a copy may write the same latch again.
    EXPECT_EQ(PxReg, c.latch);
  }
}

// Mode 1 with colour 15 turns each colour into its complement, here on the display itself.
TEST_F(GcemuTest, XorModeOnTheDisplayComplementsColours) {
  paint_display();
  ModeReg = kModeXor;
  ColorReg = 15;
  MaskReg = 0xFF;
  DPTR = 40 * 7 + 3;  // pixels 24 to 31 of row 7
  // The colours are taken before the write because it changes them in place.
  std::array<unsigned, 8> before{};
  for (unsigned i = 0; i < 8; ++i) before[i] = vd_pixel(24 + i, 7);
  Write(0);
  for (unsigned i = 0; i < 8; ++i) EXPECT_EQ(vd_pixel(24 + i, 7), 15 - before[i]);
}

TEST_F(GcemuTest, AddressesReachDisplayCellsAndBankCells) {
  struct Case {
    std::uint16_t address;
    std::uint16_t display_byte;  // 0: a bank cell
  };
  // The window is 40 cells wide but rows of the display are 80 bytes apart, so address 40 is byte
  // 40080, not 40040. Address 9599 is the last display cell and 9600 the first one in a bank.
  const Case cases[] = {{0, 40000}, {39, 40039}, {40, 40080}, {9599, 40000 + 80 * 239 + 39},
                        {9600, 0},  {16384, 0},  {65535, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    DPTR = c.address;
    ModeReg = kModeCopy;
    MaskReg = 0xFF;
    PxReg = 0x13579BDFu;
    Write(0);
    if (c.display_byte != 0)
      EXPECT_EQ(Read_(c.display_byte), X2(0x13579BDFu));
    else
      EXPECT_EQ(bank_cell(c.address), 0x13579BDFu);
    DPTR1 = c.address;
    // Cleared first, so the value found afterwards can only come from the read through DPTR1.
    PxReg = 0;
    Read();
    EXPECT_EQ(PxReg, 0x13579BDFu);
  }
  // Holds only if four banks cover exactly the 65536 addresses.
  EXPECT_EQ(&VRAM[3][kBankCells - 1], &VRAM[65535 / kBankCells][65535 % kBankCells]);
}

// The rectangle's pixels are XORed with the colour, nothing else changes, and a second XorWin
// restores everything.
TEST_F(GcemuTest, XorWinInvertsExactlyTheRectangleAndTwiceRestores) {
  struct Case {
    std::uint16_t left;
    std::uint8_t top;
    std::uint16_t right;
    std::uint8_t bottom;
    unsigned x0, y0, x1, y1;  // the rectangle in order
  };
  const Case cases[] = {
      {10, 5, 3, 2, 3, 2, 10, 5},        // corners swapped, two cell columns
      {3, 2, 5, 2, 3, 2, 5, 2},          // inside one cell
      {7, 0, 8, 239, 7, 0, 8, 239},      // one pixel each side of a cell border
      {0, 0, 319, 239, 0, 0, 319, 239},  // the whole window
      {13, 40, 100, 61, 13, 40, 100, 61},
  };
  paint_display();
  const VideoMemory original = VMEM;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.left << "," << int{c.top} << "-" << c.right << "," << int{c.bottom});
    XorWin(c.left, c.top, c.right, c.bottom, 9);
    for (unsigned y = 0; y < 240; ++y)
      for (unsigned x = 0; x < 320; ++x) {
        const bool inside = x >= c.x0 && x <= c.x1 && y >= c.y0 && y <= c.y1;
        // Compared with the copy taken before the loop. That stays valid for each case because the
        // second XorWin puts everything back.
        const unsigned before = vd_pixel(original, x, y);
        ASSERT_EQ(vd_pixel(x, y), inside ? before ^ 9u : before) << x << "," << y;
      }
    XorWin(c.left, c.top, c.right, c.bottom, 9);
    EXPECT_TRUE(same_memory(VMEM, original));
  }
}

TEST_F(GcemuTest, XorWinEdgeCellMasks) {
  XorWin(10, 5, 3, 2, 9);
  EXPECT_EQ(ModeReg, kModeXor);
  EXPECT_EQ(ColorReg, 9);
  // Columns 3 to 10 span two cells. The first is masked with 0x1F (pixels 3 to 7), the last with
  // 0xE0 (pixels 8 to 10). The registers keep the values of the last cell written, at row 5,
  // column 1, which is address 201.
  EXPECT_EQ(MaskReg, 0xE0);  // the last column's mask
  EXPECT_EQ(DPTR, 5 * 40 + 1);
  EXPECT_EQ(Read_(pixel_offset(kVirtualBase, 0, 2)),
            X2(0x00000000u | (ColorMask[9] & BitMask[0x1F])));
  EXPECT_EQ(Read_(pixel_offset(kVirtualBase, 8, 5)), X2(ColorMask[9] & BitMask[0xE0]));
}

TEST_F(GcemuTest, SaveWinAndRestoreWinPutBackExactlyTheRectangle) {
  paint_display();
  const VideoMemory painted = VMEM;
  SaveWin(17, 9, 3, 5, 0);  // corners in either order
  EXPECT_EQ(WinXY[0].left, 3);
  EXPECT_EQ(WinXY[0].right, 17);
  EXPECT_EQ(WinXY[0].top, 5);
  EXPECT_EQ(WinXY[0].bottom, 9);
  // 15 whole cells from address 10240, column after column, each column top to bottom.
  for (unsigned column = 0; column < 3; ++column)
    for (unsigned row = 5; row <= 9; ++row)
      EXPECT_EQ(bank_cell(static_cast<std::uint16_t>(10240 + column * 5 + (row - 5))),
                X1(Read_(static_cast<std::uint16_t>(kVirtualBase + 80 * row + column))));
  // The cells just past and just before the 15 saved ones must be untouched.
  EXPECT_EQ(bank_cell(10240 + 15), kBankFill);
  EXPECT_EQ(bank_cell(10239), kBankFill);
  EXPECT_TRUE(same_memory(VMEM, painted));  // saving changes nothing on the display

  for (unsigned y = 0; y < 240; ++y)  // the change: everything colour 12
    for (unsigned x = 0; x < 320; x += 8) solid_write(pixel_offset(kVirtualBase, x, y), 0xFF, 12);
  RestoreWin(0);
  for (unsigned y = 0; y < 240; ++y)
    for (unsigned x = 0; x < 320; ++x) {
      const bool inside = x >= 3 && x <= 17 && y >= 5 && y <= 9;
      // Inside the rectangle the expected colour is worked out from the bank, five cells to a
      // column: pixel (10, 6) comes from 10240 + 1 * 5 + 1 = 10246. Pixels in the same cells but
      // outside columns 3 to 17 must stay 12, although whole cells were saved.
      const unsigned expected =
          inside
              ? cell_pixel(X2(bank_cell(static_cast<std::uint16_t>(10240 + x / 8 * 5 + (y - 5)))),
                           x % 8)
              : 12;
      ASSERT_EQ(vd_pixel(x, y), expected) << x << "," << y;
    }
  // Checks the same pixels against the copy of the display, which does not depend on how the bank
  // is laid out.
  for (unsigned y = 5; y <= 9; ++y)
    for (unsigned x = 3; x <= 17; ++x)
      ASSERT_EQ(vd_pixel(x, y), vd_pixel(painted, x, y)) << x << "," << y;
}

TEST_F(GcemuTest, SaveAreasDoNotOverlap) {
  paint_display();
  // All areas are filled before any is checked, so one that ran into its neighbour would have
  // damaged it by then. An area has 10,240 cells, which leaves 640 unused after a full window.
  for (std::uint8_t area = 0; area < kSaveAreas; ++area)
    SaveWin(0, 0, 319, 239, area);  // 9,600 cells each
  for (unsigned area = 0; area < kSaveAreas; ++area) {
    const auto start = static_cast<std::uint16_t>((area + 1) * kSaveAreaCells);
    EXPECT_EQ(bank_cell(start), X1(Read_(kVirtualBase)));
    EXPECT_EQ(bank_cell(static_cast<std::uint16_t>(start + 9599)),
              X1(Read_(kVirtualBase + 80 * 239 + 39)));
    if (area + 1 < kSaveAreas) {
      EXPECT_EQ(bank_cell(static_cast<std::uint16_t>(start + 9600)), kBankFill);
    }
  }
}

TEST_F(GcemuTest, AreaNumbersAboveFourDoNothing) {
  paint_display();
  const VideoMemory painted = VMEM;
  for (std::uint8_t area : {5, 6, 255}) {
    SaveWin(0, 0, 100, 100, area);
    RestoreWin(area);
  }
  EXPECT_TRUE(same_memory(VMEM, painted));
  for (const SavedRect& r : WinXY) EXPECT_EQ(r.right, 0);
  // The 16-bit counter wraps from 65535 to 0, which ends the loop after the last bank cell.
  for (std::uint16_t a = 10240; a != 0; ++a) ASSERT_EQ(bank_cell(a), kBankFill) << a;
}

// Coordinates far outside the window still reach only display and bank cells: addresses are
// 16-bit, so a save of 8,192 x 256 cells wraps round the address space and ends where it began.
TEST_F(GcemuTest, ExtremeRectanglesStayInsideTheAddressSpace) {
  XorWin(0, 0, 65535, 255, 1);
  XorWin(65535, 255, 65528, 250, 1);
  SaveWin(0, 0, 65535, 255, 4);
  // 8,192 * 256 cells are exactly 32 times round the 65,536 addresses, so the pointer is back at 5
  // * 10240 = 51200, the start of area 4. Saving moves the write address DPTR, restoring the read
  // address DPTR1.
  EXPECT_EQ(DPTR, 51200);
  RestoreWin(4);
  EXPECT_EQ(DPTR1, 51200);
}

}  // namespace
}  // namespace q47
