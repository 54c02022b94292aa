// Enlargement of page rows into a 32-bit pixel area such as a window's surface, at the
// viewport's place. At a whole multiple each page pixel becomes a square of scale x scale equal
// pixels, so the picture stays crisp at every scale. A fitted viewport is drawn sharp-bilinear:
// as if the band were enlarged by a whole multiple (the smallest that reaches the viewport's
// size) and that picture then scaled down to the viewport's size with bilinear filtering. So
// only the one window pixel on the border between two page pixels mixes their colours, and
// every page pixel keeps an even size; a larger step of bilinear filtering (from the largest
// multiple that fits, 1 below twice the size) would blur every border over several pixels. Pixels
// are written opaque (top byte 0xFF), which suits both XRGB8888 and ARGB8888 areas. Everything is
// clipped to the area.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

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

// The sharp-bilinear enlargement for one viewport, with its sampling tables made once.
class SharpBilinear {
 public:
  explicit SharpBilinear(const Viewport& viewport);
  const Viewport& viewport() const { return viewport_; }

  // As enlarge_rows: draws the window rows that show any of `rows` (those on the border of
  // the run mix in the page row next to it, as it is now); returns the part of the area drawn.
  AreaRect enlarge_rows(std::span<const std::uint32_t, kPagePixels> page_xrgb, PageBand rows,
                        const PixelArea& area);

 private:
  // A window column or row: mixes page pixel `from` with `to` (offsets in the band), `weight`
  // 256ths of `to`.
  struct Tap {
    std::uint16_t from = 0, to = 0, weight = 0;
    bool operator==(const Tap&) const = default;
  };
  static std::vector<Tap> taps(int page_pixels, int window_pixels);
  // The page row `band_row` scaled across, for window columns x0 .. x1 - 1 (the line's pixel
  // 0 is the picture's column 0); the line at `keep` stays.
  const std::uint32_t* across(std::span<const std::uint32_t, kPagePixels> page_xrgb,
                              unsigned band_row, int x0, int x1,
                              const std::uint32_t* keep = nullptr);

  Viewport viewport_;
  std::vector<Tap> columns_, rows_;
  struct Line {
    std::optional<unsigned> band_row;
    std::vector<std::uint32_t> pixels;
  };
  Line lines_[2];  // the last two page rows scaled across, for the rows between them
};

// Copies `pixels` (place.width x place.height) to their place in the area, clipped; returns
// the part of the area written.
AreaRect copy_pixels(std::span<const std::uint32_t> pixels, AreaRect place, const PixelArea& area);

// The whole area black and opaque.
void clear_area(const PixelArea& area);

}  // namespace q47
