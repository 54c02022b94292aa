// The panel's stored pictures, as plane-cell images written straight into the visible page:
// the function keys released and pressed, the function switch face and its five knob positions.
#pragma once

#include <array>

#include "graphics/vram.h"

namespace q47 {

inline constexpr unsigned kKeyCells = 6, kKeyRows = 49;      // 48 x 49 pixels
inline constexpr unsigned kKnobCells = 10, kKnobRows = 29;   // 80 x 29 pixels
inline constexpr unsigned kFaceCells = 20, kFaceRows = 136;  // 160 x 136 pixels

using KeyImage = std::array<PlaneCell, kKeyCells * kKeyRows>;
using KnobImage = std::array<PlaneCell, kKnobCells * kKnobRows>;
using FaceImage = std::array<PlaneCell, kFaceCells * kFaceRows>;

extern const KeyImage F1Key, F2Key, F3Key, F4Key;          // released
extern const KeyImage F1KeyP, F2KeyP, F3KeyP, F4KeyP;      // pressed
extern const KnobImage FnSwA, FnSwB, FnSwC, FnSwD, FnSwE;  // knob at position 0..4
extern const FaceImage FnSw;                               // switch face, drawn once at start

}  // namespace q47
