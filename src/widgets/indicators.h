// Value windows and indicators: the large and small sunken value windows, the program-number
// tile, the one-line information window, the hand-wheel pictogram, the Z-axis bar graph and the
// emulation of the controller's two-line character display. The caller passes texts already
// formatted and bar-graph positions already scaled to pixels; each call draws its element
// completely and keeps nothing. The bar graph blinks from the tick's `bflag`, the character
// display shows `DATA3.LCD1` and `DATA3.LCD2`.
#pragma once

#include <cstdint>

namespace q47 {

// Large value window (x, y)-(x + 130, y + 23): label left, value ending on x + 127, both large.
void WinL(std::uint16_t x, std::uint8_t y, const char* label, const char* value);
// Small value window (x, y)-(x + 50, y + 14) with its caption above; the value centred.
void WinS(std::uint16_t x, std::uint8_t y, const char* caption, const char* value);
// Yellow program-number tile (60, 10)-(100, 50).
void PgmLabel(const char* program);
// One-line information window (x, y)-(x + w, y + 16).
void PgmInfo(std::uint16_t x, std::uint8_t y, std::uint16_t w, const char* text);

// Hand-wheel pictogram with its wheel at (x, y + 7). Mode 0 draws the wheel alone; modes 1, 2
// and 3 add the multiplier legend 10x, 20x or 100x in the six rows above it, at (x, y).
void HandWheel(std::uint16_t x, std::uint8_t y, std::uint8_t mode);

// Status bits of the bar graph.
namespace zbar {
inline constexpr std::uint8_t kLeftActive = 0x01;  // left limit marker red, else light grey
inline constexpr std::uint8_t kLeftBlinks = 0x02;  // ... and blinking
inline constexpr std::uint8_t kLeftShort = 0x04;   // left limit marker always short
inline constexpr std::uint8_t kRightActive = 0x10;
inline constexpr std::uint8_t kRightBlinks = 0x20;
inline constexpr std::uint8_t kRightShort = 0x40;
inline constexpr std::uint8_t kPositionBlinks = 0x80;
}  // namespace zbar

// Z-axis bar graph: the track (8, 187)-(261, 190), the position marker at x + 14 to x + 22 for
// -5 <= x <= 238, and the limit markers at lx + 9 to lx + 13 and px + 23 to px + 27 for
// positions 0 to 233. A marker that would overlap the position marker is drawn short.
void ZBarGraph(std::int16_t x, std::int16_t lx, std::int16_t px, std::uint8_t sts);

// The controller's character display (x, y)-(x + 102, y + 23): green field, black bezel and
// the 16 characters of each line on a 6-pixel pitch.
void OldLCD(std::uint16_t x, std::uint8_t y);

}  // namespace q47
