// The displays that most screens share: the axis column on the left (X position or the
// variable, override and offset, the X position against its reference, the Z position), the
// Z-axis bar graph with the two reversal points as limit markers and the reversal dwell times
// below it, and the soft key that belongs to the dwell times. All values are read from DATA3,
// DATA1 and DATA6 at draw time and written with the fonts' compact number glyphs (character
// offset 0x80); each text is composed in the scratch `s` and drawn before `s` is reused.
#pragma once

#include <array>
#include <cstdint>

#include "link/records.h"

namespace q47 {

// The X position last read from `XOSA`, in thousandths; frozen while `HYDR` bit 0x01 is set.
extern std::int32_t X;

// Labels of the large windows in the large font, row A, V, X, column `HYDR` & 3: A>, A, A=, A.
extern const std::array<std::array<std::array<char, 3>, 4>, 3> AVX;

// Flags of DispXAZ.
namespace xaz {
inline constexpr u8 kOverride = 0x01;  // the "Override" window
inline constexpr u8 kOffset = 0x02;    // the "Offset" window
inline constexpr u8 kVariable = 0x04;  // `VAR` instead of the X position in the first window
}  // namespace xaz

// Flags of DispZBarGraph.
namespace zgraph {
inline constexpr u8 kDressingPair = 0x01;   // the dressing reversal points instead of the table's
inline constexpr u8 kShowZeroDwell = 0x02;  // dwell windows also at 0 s while `TLAC` bit 0x01
inline constexpr u8 kBlinkPosition = 0x80;  // the position marker blinks
}  // namespace zgraph

// Puts `X` back to 0.
void reset_axis_display();

void DispXAZ(u8 mode);
// F3 "SET" over "T" while the controller uses dwell times and one of them is active.
void DispTlacT();
void DispZBarGraph(u8 mode);

// Pixel position on the 233-pixel bar-graph scale of a point `offset` away from the table
// position, for a travel of `len` (non-zero); kOffScale when it lies outside 0 to 233.
inline constexpr std::int16_t kOffScale = -1;
std::int16_t scale_position(std::int32_t offset, std::int32_t len);

}  // namespace q47
