// The drawing interface the rest of the system calls. It fixes the argument widths (x 16-bit,
// y 8-bit on the virtual display, colours 8-bit signed and widened with sign so -1 draws 15)
// and passes them on to the driver and the block transfers. InitGraph also reserves the
// controller banks and draws the fixed frame of the visible page and the switch face;
// Refresh shows the virtual display's window at (16, 120) of the visible page.
#pragma once

#include <cstdint>

namespace q47 {

inline constexpr std::uint16_t kRefreshDestination = 9602;  // byte of pixel (16, 120)
inline constexpr std::uint16_t kSwitchFaceOffset = 14536;   // byte of pixel (448, 181)
inline constexpr std::uint16_t kFrameFirstOffset = 8320;    // row 104, byte 0
inline constexpr std::uint16_t kFrameEndOffset = 30080;     // row 376, byte 0

// The blue frame around the operator's screen, inclusive page pixels; the rest of the fixed
// frame is the drawn panel (the keys' lamps, the keys and the switch).
inline constexpr unsigned kScreenFrameLeft = 8, kScreenFrameTop = 112;
inline constexpr unsigned kScreenFrameRight = 343, kScreenFrameBottom = 367;

// Colour of pixel (x, y) of the fixed frame, for rows 104 to 375 (the switch face aside).
unsigned frame_colour(unsigned x, unsigned y);

// 0: ready; 1: not enough memory for the banks (nothing touched).
std::uint16_t InitGraph();
void CloseGraph();

void ClrScr(std::int8_t color);  // the virtual display's window, as solid cells
void Refresh();
void Pixel(std::uint16_t x, std::uint8_t y, std::int8_t color);
std::uint8_t GetPixel(std::uint16_t x, std::uint16_t y);  // visible page
void VLine(std::uint16_t x, std::uint8_t ys, std::uint8_t ye, std::int8_t color);
void HLine(std::uint16_t xs, std::uint16_t xe, std::uint8_t y, std::int8_t color);
// mask != 0: even rows.
void DotVLine(std::uint16_t x, std::uint8_t ys, std::uint8_t ye, std::int8_t color,
              std::uint8_t mask);
// mask != 0: odd columns.
void DotHLine(std::uint16_t xs, std::uint16_t xe, std::uint8_t y, std::int8_t color,
              std::uint8_t mask);
void Line(std::uint16_t xs, std::uint8_t ys, std::uint16_t xe, std::uint8_t ye, std::int8_t color);
void FillWin(std::uint16_t left, std::uint8_t top, std::uint16_t right, std::uint8_t bottom,
             std::int8_t color);

}  // namespace q47
