// Turns the visible page and a palette into a 640 x 480 XRGB8888 picture for the window and
// for image dumps. The conversion is table-driven: the four plane bytes at one offset are
// spread into four pixel pairs of colour indexes, and each pair is looked up as two finished
// XRGB pixels, so 8 pixels cost 4 spread and 4 pair look-ups.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "graphics/driver.h"

namespace q47 {

inline constexpr unsigned kPageWidth = 640, kPageHeight = 480;
inline constexpr unsigned kPagePixels = kPageWidth * kPageHeight;

// A 6-bit DAC intensity (low 6 bits used) as an 8-bit one: 0 stays 0, 63 becomes 255.
constexpr std::uint8_t dac_to_8bit(std::uint8_t dac) {
  return static_cast<std::uint8_t>(((dac & 63u) * 255u + 31u) / 63u);
}

// Each colour index as 0x00RRGGBB.
std::array<std::uint32_t, 16> palette_xrgb(const Palette& palette);

class PagePresenter {
 public:
  explicit PagePresenter(const Palette& palette);

  // Rows first_row to first_row + row_count - 1 of the visible page (clipped to the page) into
  // the same rows of page_xrgb, 640 pixels per row from the top-left corner.
  void convert(std::span<std::uint32_t, kPagePixels> page_xrgb, unsigned first_row = 0,
               unsigned row_count = kPageHeight) const;

 private:
  std::array<std::uint64_t, 256> pair_xrgb_{};  // index (left << 4 | right): left, right pixel
};

}  // namespace q47
