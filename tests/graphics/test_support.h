// Helpers of the graphics tests: pixel reads of the virtual display, and the set of lit pixels
// found anywhere in video memory.
#pragma once

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "graphics/blit.h"
#include "graphics/driver.h"
#include "graphics/vram.h"

namespace q47::test {

using Point = std::pair<unsigned, unsigned>;  // x, y
using PointSet = std::set<Point>;

inline unsigned virtual_pixel(unsigned x, unsigned y) {
  return cell_pixel(Read_(pixel_offset(kVirtualBase, x, y)), x % 8);
}

inline unsigned visible_pixel(unsigned x, unsigned y) {
  return cell_pixel(Read_(pixel_offset(kVisibleBase, x, y)), x % 8);
}

// Every pixel of video memory whose colour is not 0, as virtual-display coordinates
// (offsets below the virtual display's base count from it modulo 65,536).
inline PointSet lit_virtual_pixels() {
  PointSet lit;
  for (unsigned offset = 0; offset < kPlaneBytes; ++offset) {
    const std::uint8_t bits = VMEM.plane[0][offset] | VMEM.plane[1][offset] |
                              VMEM.plane[2][offset] | VMEM.plane[3][offset];
    if (bits == 0) continue;
    const unsigned relative = static_cast<std::uint16_t>(offset - kVirtualBase);
    for (unsigned i = 0; i < 8; ++i)
      if (bits & BMASK[i]) lit.insert({relative % kRowBytes * 8 + i, relative / kRowBytes});
  }
  return lit;
}

// A PNG's pixels as 0x00RRGGBB, rows from the top-left corner; empty if libpng cannot read it.
inline std::vector<std::uint32_t> decode_png(const std::vector<std::uint8_t>& bytes,
                                             unsigned& width, unsigned& height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return {};
  image.format = PNG_FORMAT_BGRA;
  std::vector<std::uint32_t> pixels(std::size_t{image.width} * image.height);
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
  width = image.width;
  height = image.height;
  for (auto& p : pixels) p &= 0xFFFFFF;
  return pixels;
}

inline PointSet shifted(const PointSet& points, unsigned dx, unsigned dy) {
  PointSet result;
  for (const auto& [x, y] : points) result.insert({x + dx, y + dy});
  return result;
}

}  // namespace q47::test
