#include "graphics/enlarge.h"

#include <algorithm>
#include <cstring>

namespace q47 {

namespace {
constexpr std::uint32_t kOpaque = 0xFF000000;
}

AreaRect enlarge_rows(std::span<const std::uint32_t, kPagePixels> page_xrgb,
                      const Viewport& viewport, PageBand rows, const PixelArea& area) {
  const int scale = viewport.scale;
  const unsigned band_end = viewport.band.first_row + viewport.band.row_count;
  const unsigned first = std::max(rows.first_row, viewport.band.first_row);
  const unsigned rows_end =
      rows.first_row >= kPageHeight
          ? kPageHeight
          : rows.first_row + std::min(rows.row_count, kPageHeight - rows.first_row);
  const unsigned end = std::min({rows_end, band_end, kPageHeight});
  if (first >= end || scale < 1) return {};
  // The window rows and columns the page rows cover, clipped to the area.
  const int top = viewport.top + static_cast<int>(first - viewport.band.first_row) * scale;
  const int y0 = std::max(top, 0);
  const int y1 = std::min(top + static_cast<int>(end - first) * scale, area.height);
  const int x0 = std::max(viewport.left, 0);
  const int x1 = std::min(viewport.left + viewport.width(), area.width);
  if (y0 >= y1 || x0 >= x1) return {};

  const std::size_t line_bytes = sizeof(std::uint32_t) * static_cast<std::size_t>(x1 - x0);
  for (int y = y0; y < y1; ++y) {
    std::uint32_t* line = area.pixels + static_cast<std::ptrdiff_t>(y) * area.pitch;
    const int block_row = (y - top) % scale;
    if (block_row != 0 && y != y0) {
      std::memcpy(line + x0, line - area.pitch + x0, line_bytes);  // the line above, again
      continue;
    }
    const std::uint32_t* source =
        page_xrgb.data() +
        std::size_t{first + static_cast<unsigned>((y - top) / scale)} * kPageWidth;
    for (int x = x0; x < x1;) {
      const int page_x = (x - viewport.left) / scale;
      const std::uint32_t pixel = source[page_x] | kOpaque;
      const int block_end = std::min(viewport.left + (page_x + 1) * scale, x1);
      for (; x < block_end; ++x) line[x] = pixel;
    }
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

void clear_area(const PixelArea& area) {
  for (int y = 0; y < area.height; ++y)
    std::fill_n(area.pixels + static_cast<std::ptrdiff_t>(y) * area.pitch, area.width, kOpaque);
}

}  // namespace q47
