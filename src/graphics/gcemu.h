// Emulated graphics controller. It sees a 16-bit space of cells of 8 pixels: addresses below
// 9600 are the virtual display (40 cells per row, reached through `Read_`/`Write_`), the rest
// lie in the four memory banks, 16,384 cells each. `Read` latches the cell at DPTR1 into PxReg;
// `Write` combines the cell at DPTR with the latch, a pattern or the colours according to the
// write mode and stores it back. The window operations use this to invert a rectangle and to
// save it to and restore it from five save areas in the banks.
//
// Addresses are 16-bit registers and wrap as they do on 16-bit hardware: every cell reached lies
// in the virtual display or in a bank, whatever the coordinates. The banks must be reserved
// (InitGC) before an address from 9600 on is used.
#pragma once

#include <array>
#include <cstdint>

#include "graphics/vram.h"

namespace q47 {

// 8 pixels, nibble i holding the colour of pixel 7 - i (the top nibble is the leftmost pixel).
using NibbleCell = std::uint32_t;

inline constexpr std::uint16_t kDisplayCells = 9600;  // 40 cells x 240 rows
inline constexpr unsigned kSaveAreas = 5;
inline constexpr std::uint16_t kSaveAreaCells = 10240;  // area k starts at (k + 1) * 10240

// Registers; all 0 at start.
extern NibbleCell PxReg;       // pixel latch, loaded by Read
extern std::uint16_t DPTR1;    // read address
extern std::uint16_t DPTR;     // write address
extern std::uint8_t ModeReg;   // bits 4-5: write mode 0 to 3; bits 0-2: rotate count of mode 2
extern std::uint8_t MaskReg;   // pixels that may change, bit 7 the leftmost
extern std::uint8_t ColorReg;  // foreground colour (low 4 bits)
extern std::uint8_t BkgrReg;   // background colour (low 4 bits); bit 7: transparent background

inline constexpr std::uint8_t kModeMask = 0x30, kModeCopy = 0x00, kModeXor = 0x10,
                              kModePattern = 0x20, kModePixel = 0x30;
inline constexpr std::uint8_t kTransparent = 0x80;

// A saved rectangle in virtual-display pixels, both ends included, left <= right, top <= bottom.
struct SavedRect {
  std::uint16_t left, right, top, bottom;
};
extern std::array<SavedRect, kSaveAreas> WinXY;

namespace gcemu_tables {

template <typename T, std::size_t N, typename Rule>
constexpr std::array<T, N> table(Rule rule) {
  std::array<T, N> t{};
  for (std::size_t i = 0; i < N; ++i) t[i] = rule(static_cast<unsigned>(i));
  return t;
}

// Bit i of b moved to bit spacing * i.
constexpr std::uint32_t spread(unsigned b, unsigned bits, unsigned spacing) {
  std::uint32_t v = 0;
  for (unsigned i = 0; i < bits; ++i)
    if ((b >> i) & 1u) v |= std::uint32_t{1} << (spacing * i);
  return v;
}

}  // namespace gcemu_tables

// Nibble-cell mask of the pixels in pixel mask m.
inline constexpr auto BitMask = gcemu_tables::table<NibbleCell, 256>(
    [](unsigned m) { return gcemu_tables::spread(m, 8, 4) * 0xFu; });
// Colour col in all eight pixels.
inline constexpr auto ColorMask =
    gcemu_tables::table<NibbleCell, 16>([](unsigned col) { return col * 0x11111111u; });
inline constexpr auto X1Mask = gcemu_tables::table<std::uint32_t, 256>(
    [](unsigned b) { return gcemu_tables::spread(b, 8, 4); });
inline constexpr auto X2Mask = gcemu_tables::table<std::uint32_t, 16>(
    [](unsigned n) { return gcemu_tables::spread(n, 4, 8); });
// The pixel i from the left.
inline constexpr auto M3Mask = gcemu_tables::table<std::uint8_t, 8>(
    [](unsigned i) { return static_cast<std::uint8_t>(0x80u >> i); });
// Pixels i to 7.
inline constexpr auto smask = gcemu_tables::table<std::uint8_t, 8>(
    [](unsigned i) { return static_cast<std::uint8_t>(0xFFu >> i); });
// Pixels 0 to i.
inline constexpr auto emask = gcemu_tables::table<std::uint8_t, 8>(
    [](unsigned i) { return static_cast<std::uint8_t>(0xFF00u >> (i + 1)); });
// Pixels s to e of one cell: semask[s][e].
inline constexpr auto semask = gcemu_tables::table<std::array<std::uint8_t, 8>, 8>([](unsigned s) {
  return gcemu_tables::table<std::uint8_t, 8>(
      [s](unsigned e) { return static_cast<std::uint8_t>(smask[s] & emask[e]); });
});

NibbleCell X1(PlaneCell v);
PlaneCell X2(NibbleCell v);

// d rotated right by ModeReg AND 7.
std::uint8_t Rotator(std::uint8_t d);

// PxReg := the cell at DPTR1.
void Read();
// Stores the combination of the cell at DPTR with PxReg (mode 0), the foreground (mode 1) or
// the pattern d in foreground and background (modes 2 and 3), within MaskReg.
void Write(std::uint8_t d);

// Inverts the rectangle with the colour; corners in either order. Twice restores it.
void XorWin(std::uint16_t left, std::uint8_t top, std::uint16_t right, std::uint8_t bottom,
            std::uint8_t colour);
// Saves the rectangle's whole cells, column after column, into save area 0 to 4; other area
// numbers do nothing. A rectangle of more than 9,600 cells runs on into the following addresses.
void SaveWin(std::uint16_t left, std::uint8_t top, std::uint16_t right, std::uint8_t bottom,
             std::uint8_t area);
// Puts exactly the pixels of the rectangle saved in the area back; other area numbers do nothing.
void RestoreWin(std::uint8_t area);

// Registers and saved rectangles back to 0.
void reset_gcemu();

}  // namespace q47
