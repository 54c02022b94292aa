// The low-level display driver: palette, pixels, lines and filled rectangles on the in-memory
// planes of vram.h. Drawing primitives address the virtual display (base 40000); GetPixel_
// reads the visible page. Every write goes through solid_write, a whole byte of all four planes
// under a bit mask, so runs of pixels cost one write per 8 pixels.
//
// Coordinates are 16-bit and unchecked, as callers keep them inside the shown window; the
// offsets computed from them wrap at 16 bits like the hardware segment, so even wild values
// only ever touch bytes of the planes. Only the low 4 bits of a colour take effect.
#pragma once

#include <array>
#include <cstdint>

#include "graphics/vram.h"

namespace q47 {

// Red, green and blue per colour index, 6-bit DAC intensities (0 to 63).
using Palette = std::array<std::uint8_t, 48>;
extern const Palette PALETTE;

// BMASK[i]: the bit of the pixel with x mod 8 = i.
inline constexpr std::array<std::uint8_t, 8> BMASK = {0x80, 0x40, 0x20, 0x10,
                                                      0x08, 0x04, 0x02, 0x01};

// VMASK[n][s]: the bits of a run of n pixels (0 to 8) starting at position s that fall into
// the run's first byte. VDELTA[n][s]: how many pixels that is.
inline constexpr auto VMASK = [] {
  std::array<std::array<std::uint8_t, 8>, 9> table{};
  for (unsigned n = 1; n <= 8; ++n)
    for (unsigned s = 0; s < 8; ++s)
      for (unsigned bit = s; bit < 8 && bit < s + n; ++bit)
        table[n][s] = static_cast<std::uint8_t>(table[n][s] | BMASK[bit]);
  return table;
}();
inline constexpr auto VDELTA = [] {
  std::array<std::array<std::uint8_t, 8>, 9> table{};
  for (unsigned n = 0; n <= 8; ++n)
    for (unsigned s = 0; s < 8; ++s) table[n][s] = static_cast<std::uint8_t>(n < 8 - s ? n : 8 - s);
  return table;
}();

// Working variables of Line_ (quotient, remainder, minor extent) and FillWin_ (whole bytes
// per row); nothing relies on them after a call.
extern std::uint16_t DIFF, DELTA, SECLEN;

// Start values of the driver's module state.
void reset_graphics_driver();

// 0: the 640 x 480 16-colour mode is active (always, here); the planes start as colour 0.
std::uint16_t InitGraph_(const Palette& palette);
void CloseGraph_();  // clears the visible page
void CLRSCR_();      // visible page to colour 0

void PutPixel_(std::uint16_t x, std::uint16_t y, std::uint16_t colour);
std::uint16_t GetPixel_(std::uint16_t x, std::uint16_t y);  // visible page
void VLine_(std::uint16_t x, std::uint16_t ys, std::uint16_t ye, std::uint16_t colour);
void HLine_(std::uint16_t xs, std::uint16_t xe, std::uint16_t y, std::uint16_t colour);
// mask != 0: even rows; mask == 0: odd rows.
void DVLine_(std::uint16_t x, std::uint16_t ys, std::uint16_t ye, std::uint16_t mask,
             std::uint16_t colour);
// mask == 0: even columns; mask != 0: odd columns.
void DHLine_(std::uint16_t xs, std::uint16_t xe, std::uint16_t y, std::uint16_t mask,
             std::uint16_t colour);
void Line_(std::uint16_t xs, std::uint16_t ys, std::uint16_t xe, std::uint16_t ye,
           std::uint16_t colour);
void FillWin_(std::uint16_t left, std::uint16_t top, std::uint16_t right, std::uint16_t bottom,
              std::uint16_t colour);

}  // namespace q47
