// Where the picture sits in a window: the band of the visible page that the terminal draws
// into, enlarged by the largest whole multiple that fits (at least 1) and centred. The window,
// the pointer's hit-testing and the full-screen mode all go through this one mapping.
#pragma once

#include <optional>

#include "graphics/graphapi.h"
#include "graphics/presenter.h"
#include "graphics/vram.h"

namespace q47 {

// Rows first_row .. first_row + row_count - 1 of the page, full width.
struct PageBand {
  unsigned first_row = 0;
  unsigned row_count = kPageHeight;
  bool operator==(const PageBand&) const = default;
};

// The rows of the fixed frame that InitGraph draws: every pass draws inside them.
inline constexpr PageBand kDrawnBand{kFrameFirstOffset / kRowBytes,
                                     (kFrameEndOffset - kFrameFirstOffset) / kRowBytes};

struct Viewport {
  PageBand band;
  int scale = 1;
  int left = 0, top = 0;  // window pixel of the band's top-left page pixel
  int width() const { return static_cast<int>(kPageWidth) * scale; }
  int height() const { return static_cast<int>(band.row_count) * scale; }
};

// The band at the largest whole scale that fits the window, centred (the picture may overhang
// a window smaller than the band at scale 1; it stays centred then).
Viewport fit_viewport(int window_width, int window_height, PageBand band = kDrawnBand);

struct PagePoint {
  unsigned x = 0, y = 0;  // page pixel
};

// The page pixel under window pixel (x, y), or nothing outside the picture.
std::optional<PagePoint> page_point(const Viewport& viewport, int x, int y);

}  // namespace q47
