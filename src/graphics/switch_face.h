// The geometry of the function switch face: where the knob, the five position marks and their
// pictograms lie on the 160 x 136 face, which InitGraph places at (448, 181) of the visible page.
// The face's pictures are painted from it, and the pointer's hit-testing finds the marks by it.
#pragma once

#include <array>

#include "graphics/canvas.h"
#include "graphics/graphapi.h"
#include "graphics/images.h"
#include "graphics/vram.h"

namespace q47::switch_face {

inline constexpr int kWidth = 8 * kFaceCells, kHeight = kFaceRows;
inline constexpr int kPageLeft = 8 * (kSwitchFaceOffset % kRowBytes);
inline constexpr int kPageTop = kSwitchFaceOffset / kRowBytes;
inline constexpr int kKnobLeft = 40, kKnobTop = 53;  // where the knob images sit on the face

// Lengths in half pixels, positions on the face.
inline constexpr canvas::Half kKnobCentre{160, 178};  // between columns 79 and 80, at row 88.5
inline constexpr int kKnobRadius = 72;
inline constexpr int kRimWidth = 4;
inline constexpr int kIndicatorDistance = 50, kIndicatorRadius = 10;
inline constexpr int kMarkDistance = 88, kMarkRadius = 6;
inline constexpr int kPictogramDistance = 124;
inline constexpr int kPictogramSize = 13;  // pixels, square

// Positions 0 to 4 from the left over the top to the right, 30 degrees apart.
inline constexpr std::array<canvas::Direction, 5> kPositions{
    {{-866, -500}, {-500, -866}, {0, -1000}, {500, -866}, {866, -500}}};

}  // namespace q47::switch_face
