#include "graphics/viewport.h"

#include <algorithm>

namespace q47 {

Viewport fit_viewport(int window_width, int window_height, PageBand band) {
  Viewport viewport{band};
  const int rows = std::max(1, static_cast<int>(band.row_count));
  viewport.scale =
      std::max(1, std::min(window_width / static_cast<int>(kPageWidth), window_height / rows));
  // Halving rounds towards zero for an overhang too, so the picture stays centred either way.
  viewport.left = (window_width - viewport.width()) / 2;
  viewport.top = (window_height - viewport.height()) / 2;
  return viewport;
}

std::optional<PagePoint> page_point(const Viewport& viewport, int x, int y) {
  const int dx = x - viewport.left, dy = y - viewport.top;
  if (dx < 0 || dy < 0 || dx >= viewport.width() || dy >= viewport.height()) return std::nullopt;
  return PagePoint{static_cast<unsigned>(dx / viewport.scale),
                   viewport.band.first_row + static_cast<unsigned>(dy / viewport.scale)};
}

}  // namespace q47
