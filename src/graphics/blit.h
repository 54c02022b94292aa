// Block transfers of plane cells: Write_ stores the 8 pixels of one cell at a byte offset of
// video memory, Read_ fetches them, Refresh_ copies a 320 x 240 window (40 bytes by 240 rows)
// from one region to another. Offsets address the planes as a whole, so the same operations
// serve the visible page and the virtual display; every offset wraps at 16 bits.
#pragma once

#include <array>
#include <cstdint>

#include "graphics/vram.h"

namespace q47 {

inline constexpr unsigned kWindowRowBytes = 40, kWindowRows = 240;

// The solid cell of each colour: byte k is FFh where bit k of the colour is 1.
inline constexpr auto cmask = [] {
  std::array<PlaneCell, 16> table{};
  for (unsigned colour = 0; colour < 16; ++colour)
    for (unsigned k = 0; k < 4; ++k)
      if ((colour >> k) & 1u) table[colour] |= PlaneCell{0xFF} << (8 * k);
  return table;
}();

// Colour index (0 to 15) of pixel i (0 = leftmost) of a cell.
constexpr unsigned cell_pixel(PlaneCell cell, unsigned i) {
  unsigned colour = 0;
  for (unsigned k = 0; k < 4; ++k) colour |= ((cell >> (8 * k + 7 - i)) & 1u) << k;
  return colour;
}

// The cell of 8 pixels given left to right by their colour indexes (low 4 bits used).
constexpr PlaneCell make_cell(const std::array<std::uint8_t, 8>& colours) {
  PlaneCell cell = 0;
  for (unsigned i = 0; i < 8; ++i)
    for (unsigned k = 0; k < 4; ++k)
      if ((colours[i] >> k) & 1u) cell |= PlaneCell{1} << (8 * k + 7 - i);
  return cell;
}

// Plane k's byte at offset := byte k of cell. The scratch byte ends up holding the cell too,
// as the block write leaves it.
void Write_(std::uint16_t offset, PlaneCell cell);
PlaneCell Read_(std::uint16_t offset);
// Rows 0 to 239, 40 bytes each, from source + 80 r to destination + 80 r, in all planes.
void Refresh_(std::uint16_t destination, std::uint16_t source);

}  // namespace q47
