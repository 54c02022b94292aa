/*
 * Computes the picture's rectangle from the window size and maps window pixels back to page pixels
 * through that same rectangle. Both directions use only the Viewport's values, so a resized window
 * needs a new fit_viewport before page_point is asked again.
 */
#include "graphics/viewport.h"

#include <algorithm>
#include <cstdint>

namespace q47 {

Viewport fit_viewport(int window_width, int window_height, PageBand band, ScaleMode mode) {
  Viewport viewport{band};
  const int columns = static_cast<int>(kPageWidth);
  const int rows = std::max(1, static_cast<int>(band.row_count));
  viewport.scale = std::max(1, std::min(window_width / columns, window_height / rows));
  viewport.width = columns * viewport.scale;
  viewport.height = rows * viewport.scale;
  if (mode == ScaleMode::kFit && viewport.width <= window_width &&
      viewport.height <= window_height) {
    // The side that limits the picture is filled; the other follows, rounded to the nearest.
    const std::int64_t width = window_width, height = window_height;
    // Cross-multiplied in 64 bits to compare the aspect ratios without fractions. With 480 rows in
    // a 1920 x 1080 window the height limits: the picture becomes 1440 x 1080, while `scale` stays
    // 2.
    if (width * rows <= height * columns) {
      viewport.width = window_width;
      viewport.height = static_cast<int>((width * rows + columns / 2) / columns);
    } else {
      viewport.height = window_height;
      viewport.width = static_cast<int>((height * columns + rows / 2) / rows);
    }
  }
  // Halving rounds towards zero for an overhang too, so the picture stays centred either way.
  viewport.left = (window_width - viewport.width) / 2;
  viewport.top = (window_height - viewport.height) / 2;
  return viewport;
}

std::optional<PagePoint> page_point(const Viewport& viewport, int x, int y) {
  const int dx = x - viewport.left, dy = y - viewport.top;
  // Past this test width and height are above 0, so the divisions below are defined and their
  // results stay inside the band.
  if (dx < 0 || dy < 0 || dx >= viewport.width || dy >= viewport.height) return std::nullopt;
  const auto page_x = static_cast<std::int64_t>(dx) * kPageWidth / viewport.width;
  const auto band_y = static_cast<std::int64_t>(dy) * viewport.band.row_count / viewport.height;
  return PagePoint{static_cast<unsigned>(page_x),
                   viewport.band.first_row + static_cast<unsigned>(band_y)};
}

}  // namespace q47
