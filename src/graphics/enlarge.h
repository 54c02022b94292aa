// Whole-multiple enlargement of page rows into a 32-bit pixel area such as a window's surface:
// each page pixel becomes a square of scale x scale equal pixels at the viewport's place, so
// the picture stays crisp at every scale. Pixels are written opaque (top byte 0xFF), which
// suits both XRGB8888 and ARGB8888 areas. Everything is clipped to the area.
#pragma once

#include <cstdint>
#include <span>

#include "graphics/presenter.h"
#include "graphics/viewport.h"

namespace q47 {

// A pixel area: `pitch` pixels from one row to the next.
struct PixelArea {
  std::uint32_t* pixels = nullptr;
  int pitch = 0;
  int width = 0, height = 0;
};

// A rectangle of the area; empty when width or height is 0.
struct AreaRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool empty() const { return width <= 0 || height <= 0; }
};

// Draws the page rows of `rows` that lie inside the viewport's band, enlarged, from
// page_xrgb (kPageWidth pixels a row); returns the part of the area they cover.
AreaRect enlarge_rows(std::span<const std::uint32_t, kPagePixels> page_xrgb,
                      const Viewport& viewport, PageBand rows, const PixelArea& area);

// The whole area black and opaque.
void clear_area(const PixelArea& area);

}  // namespace q47
