// The changing parts of the emulated machine panel on the visible page: the function keys F1 to
// F4, released or pressed, and the knob of the function switch. `DispPnl` runs once per pass and
// rewrites an element's image, cell by cell with `Write_`, only when the element's state differs
// from the one it drew last. `Logo` draws a one-colour picture on the virtual display.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "graphics/images.h"

namespace q47 {

// Images by key and state: key k (1 to 4) in state s (0 released, 1 pressed) is FKP[2(k-1) + s].
extern const std::array<const KeyImage*, 8> FKP;
// Images by switch position 0 to 4.
extern const std::array<const KnobImage*, 5> FSP;

// The state each element was last drawn in; -1 until the first draw.
extern std::int16_t Fn1F, Fn2F, Fn3F, Fn4F, FnSwF;

// Byte offsets of the elements' top-left corners on the visible page.
inline constexpr std::array<std::uint16_t, 4> kKeyOffsets{10126, 14926, 19726, 24526};
inline constexpr std::uint16_t kKnobOffset = 18781;  // pixel (488, 234)

// Draws the keys (states 0 or 1) and the switch knob (position 0 to 4) whose state changed. A
// state outside its range is not drawn and leaves the element as it was.
void DispPnl(std::int16_t fn1, std::int16_t fn2, std::int16_t fn3, std::int16_t fn4,
             std::int16_t fn_sw);

// Sets the picture's pixels on the virtual display with its top-left corner at byte column x
// (8 pixels each) and row y; clear bits leave the pixels as they are. Pixel columns wrap at 16
// bits and rows at 8 bits. Bitmap bytes the picture's header promises beyond its end are not read.
void Logo(std::uint8_t x, std::uint8_t y, std::span<const std::uint8_t> logo);

// Back to the start values: nothing drawn yet.
void reset_panel();

}  // namespace q47
