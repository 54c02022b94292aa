// The emblem of the information screens: a one-colour picture drawn transparently by `Logo`.
// Layout of a one-colour picture: byte 0 the bytes per row (8 pixels each), byte 1 the rows,
// byte 2 the colour, then the bitmap row by row from the top, bit 7 of a byte its leftmost pixel.
#pragma once

#include <array>
#include <cstdint>

namespace q47 {

inline constexpr unsigned kLogoRowBytes = 20, kLogoRows = 160;  // 160 x 160 pixels
inline constexpr std::uint8_t kLogoColour = 9;                  // red

using LogoPicture = std::array<std::uint8_t, 3 + kLogoRowBytes * kLogoRows>;

extern const LogoPicture LOGO;  // a grinding wheel on a workpiece, throwing sparks

}  // namespace q47
