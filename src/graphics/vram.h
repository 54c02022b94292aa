// Video memory: four bit planes of 65,536 bytes in ordinary memory, addressed by one 16-bit
// byte offset common to all planes. A byte covers 8 horizontal pixels, bit 7 the leftmost;
// a pixel's colour index takes bit k from plane k. Rows are 80 bytes (640 pixels) wide.
//
// Offsets are 16-bit as on the hardware segment: every address computed here wraps inside the
// planes, so no coordinate, however wild, can reach memory outside them.
#pragma once

#include <array>
#include <cstdint>

namespace q47 {

inline constexpr unsigned kPlaneBytes = 65536;
inline constexpr unsigned kRowBytes = 80;
inline constexpr std::uint16_t kVisibleBase = 0;        // the 640 x 480 page the monitor shows
inline constexpr std::uint16_t kVirtualBase = 40000;    // the 320 x 240 drawing window
inline constexpr std::uint16_t kScratchOffset = 65535;  // work byte of block writes

struct VideoMemory {
  std::array<std::array<std::uint8_t, kPlaneBytes>, 4> plane{};
};

extern VideoMemory VMEM;

// All four planes to 0, as the mode switch leaves them; also the start state for tests.
inline void reset_video_memory() {
  for (auto& plane : VMEM.plane) plane.fill(0);
}

// Eight horizontal pixels of all four planes: byte k (least significant first) holds plane k,
// bit 7 the leftmost pixel. Stored images are arrays of cells, row after row from the top.
using PlaneCell = std::uint32_t;

// Byte offset of pixel (x, y) in the region starting at base, wrapped to 16 bits.
constexpr std::uint16_t pixel_offset(std::uint16_t base, std::uint32_t x, std::uint32_t y) {
  return static_cast<std::uint16_t>(base + kRowBytes * y + x / 8);
}

// Write mode 0 with set/reset: every pixel whose mask bit is 1 takes the colour's low 4 bits in
// all planes; the others keep theirs.
inline void solid_write(std::uint16_t offset, std::uint8_t mask, unsigned colour) {
  for (unsigned k = 0; k < 4; ++k) {
    std::uint8_t& byte = VMEM.plane[k][offset];
    byte = static_cast<std::uint8_t>(((colour >> k) & 1u) ? (byte | mask) : (byte & ~mask));
  }
}

}  // namespace q47
