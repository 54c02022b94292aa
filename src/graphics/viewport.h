// Where the picture sits in a window: the band of the visible page that the terminal draws
// into, centred, either enlarged by the largest whole multiple that fits (at least 1), or
// filling the window with its aspect ratio kept (`ScaleMode::kFit`: the whole multiple first,
// then the smaller remaining step, see graphics/enlarge.h). The window, the pointer's
// hit-testing and the full-screen mode all go through this one mapping.
#pragma once

#include <cstdint>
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

enum class ScaleMode : std::uint8_t {
  kWhole,  // the largest whole multiple that fits: every page pixel an even square
  kFit,    // as large as the window allows, with the band's aspect ratio
};

struct Viewport {
  PageBand band;
  int scale = 1;              // the largest whole multiple that fits
  int left = 0, top = 0;      // window pixel of the band's top-left page pixel
  int width = 0, height = 0;  // of the picture in the window: the band times `scale`, or more
                              // when fitted
  bool operator==(const Viewport&) const = default;
  // True when the picture is larger than the whole multiple, so the last step is smoothed.
  bool fitted() const {
    return width != static_cast<int>(kPageWidth) * scale ||
           height != static_cast<int>(band.row_count) * scale;
  }
};

// The band in the window, centred (a window smaller than the band at scale 1 shows it at scale
// 1, overhanging on every side).
Viewport fit_viewport(int window_width, int window_height, PageBand band = kDrawnBand,
                      ScaleMode mode = ScaleMode::kWhole);

struct PagePoint {
  unsigned x = 0, y = 0;  // page pixel
};

// The page pixel under window pixel (x, y), or nothing outside the picture.
std::optional<PagePoint> page_point(const Viewport& viewport, int x, int y);

}  // namespace q47
