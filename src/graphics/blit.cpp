/*
 * Moves pixels between video memory and 32-bit cells, whose byte k belongs to plane k, and copies
 * windows plane by plane, with a faster path where rows can be copied whole.
 */
#include "graphics/blit.h"

#include <cstring>

namespace q47 {

void Write_(std::uint16_t offset, PlaneCell cell) {
  for (unsigned k = 0; k < 4; ++k) {
    const auto byte = static_cast<std::uint8_t>(cell >> (8 * k));
    VMEM.plane[k][kScratchOffset] = byte;
    VMEM.plane[k][offset] = byte;
  }
}

PlaneCell Read_(std::uint16_t offset) {
  PlaneCell cell = 0;
  for (unsigned k = 0; k < 4; ++k) cell |= PlaneCell{VMEM.plane[k][offset]} << (8 * k);
  return cell;
}

void Refresh_(std::uint16_t destination, std::uint16_t source) {
  constexpr unsigned span = kRowBytes * (kWindowRows - 1) + kWindowRowBytes;
  const bool no_wrap = destination + span <= kPlaneBytes && source + span <= kPlaneBytes;
  // memcpy needs areas that do not overlap. The test compares whole spans of 80 * 239 + 40 =
  // 19,160 bytes, so windows side by side, 40 bytes apart, also take the byte loop, with the same
  // result.
  const bool apart = destination + span <= source || source + span <= destination;
  for (auto& plane : VMEM.plane) {
    if (no_wrap && apart) {
      for (unsigned r = 0; r < kWindowRows; ++r)
        std::memcpy(&plane[destination + kRowBytes * r], &plane[source + kRowBytes * r],
                    kWindowRowBytes);
      continue;
    }
    // Wrapping or overlapping windows: byte by byte in the copy order, offsets wrapping.
    for (unsigned r = 0; r < kWindowRows; ++r)
      for (unsigned j = 0; j < kWindowRowBytes; ++j)
        plane[static_cast<std::uint16_t>(destination + kRowBytes * r + j)] =
            plane[static_cast<std::uint16_t>(source + kRowBytes * r + j)];
  }
}

}  // namespace q47
