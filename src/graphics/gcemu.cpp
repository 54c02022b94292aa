/*
 * Runs masked reads and writes on cells of 8 pixels, with the global registers as the only link
 * between the steps. Display cells are converted between plane bytes and nibbles on each access,
 * while bank cells are kept as nibbles. The window operations set the mode, then let one shared
 * walk supply addresses and masks to Read and Write. They leave the registers changed, so a caller
 * must set what it needs before its own Read or Write.
 */
#include "graphics/gcemu.h"

#include <algorithm>
#include <utility>

#include "graphics/blit.h"
#include "graphics/banks.h"

namespace q47 {

NibbleCell PxReg = 0;
std::uint16_t DPTR1 = 0, DPTR = 0;
std::uint8_t ModeReg = 0, MaskReg = 0, ColorReg = 0, BkgrReg = 0;
std::array<SavedRect, kSaveAreas> WinXY{};

namespace {

constexpr unsigned kDisplayRowCells = 40;

// Video-memory byte of a display cell address (below 9600).
std::uint16_t display_byte(std::uint16_t address) {
  return static_cast<std::uint16_t>(kVirtualBase + kRowBytes * (address / kDisplayRowCells) +
                                    address % kDisplayRowCells);
}

// The bank cell of an address from 9600 on: bank address / 16384, cell address mod 16384.
NibbleCell& bank_cell(std::uint16_t address) {
  // A 16-bit address divided by 16384 is at most 3, so the bank index stays in range. Address
  // 20480 is cell 4096 of bank 1.
  return VRAM[address / kBankCells][address % kBankCells];
}

NibbleCell load(std::uint16_t address) {
  if (address < kDisplayCells) return X1(Read_(display_byte(address)));
  return bank_cell(address);
}

void store(std::uint16_t address, NibbleCell cell) {
  if (address < kDisplayCells)
    Write_(display_byte(address), X2(cell));
  else
    bank_cell(address) = cell;
}

// Saving takes whole cells; the other operations trim the edge columns to the rectangle's pixels.
enum class Masks { rectangle, whole_cells };

// Visits the rectangle's cells column by column, each column from top to bottom, with the
// display address and the mask of the rectangle's pixels in that column.
template <typename Visit>
void walk(std::uint16_t left, std::uint16_t top, std::uint16_t right, std::uint16_t bottom,
          Masks masks, Visit visit) {
  // For left 10 and right 20 the masks are 0x3F in column 1 and 0xF8 in column 2. For left 10 and
  // right 13 one column gets both limits, 0x3C.
  const unsigned first = left / 8u, last = right / 8u;
  for (unsigned column = first; column <= last; ++column) {
    std::uint8_t mask = 0xFF;
    if (masks == Masks::rectangle) {
      if (first == last)
        mask = semask[left & 7u][right & 7u];
      else if (column == first)
        mask = smask[left & 7u];
      else if (column == last)
        mask = emask[right & 7u];
    }
    // The counter is wider than the coordinates, so the loop also ends for the largest bottom; the
    // address wraps in the cast.
    for (unsigned row = top; row <= bottom; ++row)
      visit(static_cast<std::uint16_t>(row * kDisplayRowCells + column), mask);
  }
}

// Area 4 starts at 51200 and ends at 61439, still within 16 bits.
constexpr std::uint16_t area_start(std::uint8_t area) {
  return static_cast<std::uint16_t>((area + 1u) * kSaveAreaCells);
}

}  // namespace

// Bit i of plane byte k moves to bit 4 * i + k, so each nibble gathers one pixel's four plane
// bits.
NibbleCell X1(PlaneCell v) {
  NibbleCell n = 0;
  for (unsigned k = 0; k < 4; ++k) n |= X1Mask[(v >> (8 * k)) & 0xFFu] << k;
  return n;
}

// The inverse of X1: a leftmost nibble of 5 becomes 0x00800080, bit 7 in planes 0 and 2.
PlaneCell X2(NibbleCell v) {
  PlaneCell p = 0;
  for (unsigned i = 0; i < 8; ++i) p |= X2Mask[(v >> (4 * i)) & 0xFu] << i;
  return p;
}

std::uint8_t Rotator(std::uint8_t d) {
  const unsigned n = ModeReg & 7u;
  // At n = 0 the left shift by 8 falls outside the byte, leaving d unchanged. With n = 1, 0x81
  // becomes 0xC0.
  return static_cast<std::uint8_t>((d >> n) | (d << (8 - n)));
}

void Read() { PxReg = load(DPTR1); }

// DPTR is not advanced; callers step it themselves.
void Write(std::uint8_t d) {
  const NibbleCell old = load(DPTR);
  const NibbleCell fore = ColorMask[ColorReg & 15u];
  const NibbleCell back = ColorMask[BkgrReg & 15u];
  NibbleCell cell = 0;
  switch (ModeReg & kModeMask) {
    case kModeCopy: {
      const NibbleCell m = BitMask[MaskReg];
      cell = (PxReg & m) | (old & ~m);
      break;
    }
    case kModeXor: cell = old ^ (fore & BitMask[MaskReg]); break;
    default: {  // pattern modes
      const std::uint8_t pattern =
          (ModeReg & kModeMask) == kModePattern ? Rotator(d) : M3Mask[d & 7u];
      const NibbleCell value = (fore & BitMask[pattern]) | (back & ~BitMask[pattern]);
      // With a transparent background, pattern bits of 0 keep the old pixels: pattern 0xF0 under
      // MaskReg 0x3C changes only 0x30. Otherwise all of MaskReg is written.
      const std::uint8_t background = (BkgrReg & kTransparent) ? 0x00 : 0xFF;
      const auto enable = static_cast<std::uint8_t>((background | pattern) & MaskReg);
      cell = (value & BitMask[enable]) | (old & ~BitMask[enable]);
      break;
    }
  }
  store(DPTR, cell);
}

void XorWin(std::uint16_t left, std::uint8_t top, std::uint16_t right, std::uint8_t bottom,
            std::uint8_t colour) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  ModeReg = kModeXor;
  ColorReg = colour;
  walk(left, top, right, bottom, Masks::rectangle, [](std::uint16_t address, std::uint8_t mask) {
    MaskReg = mask;
    DPTR = address;
    Write(0);
  });
}

void SaveWin(std::uint16_t left, std::uint8_t top, std::uint16_t right, std::uint8_t bottom,
             std::uint8_t area) {
  if (area >= kSaveAreas) return;
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  // Stored after the swaps, because RestoreWin walks these corners without ordering them.
  WinXY[area] = {left, right, top, bottom};
  DPTR = area_start(area);
  ModeReg = kModeCopy;
  MaskReg = 0xFF;
  walk(left, top, right, bottom, Masks::whole_cells, [](std::uint16_t address, std::uint8_t) {
    DPTR1 = address;
    Read();
    Write(0);
    ++DPTR;
  });
}

// Cells come back in the order SaveWin stored them, so both must use the same walk. An area not
// saved since a reset holds all-zero corners, which still restores the single pixel at 0, 0.
void RestoreWin(std::uint8_t area) {
  if (area >= kSaveAreas) return;
  const SavedRect r = WinXY[area];
  DPTR1 = area_start(area);
  ModeReg = kModeCopy;
  walk(r.left, r.top, r.right, r.bottom, Masks::rectangle,
       [](std::uint16_t address, std::uint8_t mask) {
         MaskReg = mask;
         Read();
         ++DPTR1;
         DPTR = address;
         Write(0);
       });
}

// The banks and the display keep their contents.
void reset_gcemu() {
  PxReg = 0;
  DPTR1 = DPTR = 0;
  ModeReg = MaskReg = ColorReg = BkgrReg = 0;
  WinXY = {};
}

}  // namespace q47
