/*
 * Draws page rows into a clipped pixel area in two ways: by repeating each page pixel as a square
 * block, or by blending neighbouring page pixels through sampling tables built once per viewport.
 * Both first reduce the requested rows to a clipped rectangle, return it empty when nothing is
 * left, and otherwise copy the line above whenever the next one would come out the same. The
 * blending path scales page rows across into two cached lines, then mixes those lines vertically.
 * The cache is valid only within one drawing call, because it is filled for that call's columns
 * and page contents.
 */
#include "graphics/enlarge.h"

#include <algorithm>
#include <cstring>

namespace q47 {

namespace {

constexpr std::uint32_t kOpaque = 0xFF000000;

// `weight` 256ths of b, the rest of a, for each of the three colours, rounded to the nearest
// (two colours at once: neither sum overflows into the next).
std::uint32_t mix(std::uint32_t a, std::uint32_t b, unsigned weight) {
  // The weight runs from 0 to 256, and 256 yields b exactly.
  const unsigned keep = 256 - weight;
  // Red and blue sit 16 bits apart, and 255 * 256 + 128 = 65408 still fits in 16 bits, so blue
  // cannot carry into red. Mixing 0 and 255 at weight 128 gives (32640 + 128) >> 8 = 128.
  const std::uint32_t red_blue = ((a & 0xFF00FF) * keep + (b & 0xFF00FF) * weight + 0x800080) >> 8;
  const std::uint32_t green = ((a & 0x00FF00) * keep + (b & 0x00FF00) * weight + 0x008000) >> 8;
  return (red_blue & 0xFF00FF) | (green & 0x00FF00) | kOpaque;
}

}  // namespace

AreaRect enlarge_rows(std::span<const std::uint32_t, kPagePixels> page_xrgb,
                      const Viewport& viewport, PageBand rows, const PixelArea& area) {
  const int scale = viewport.scale;
  const unsigned band_end = viewport.band.first_row + viewport.band.row_count;
  const unsigned first = std::max(rows.first_row, viewport.band.first_row);
  // The count is cut to the rows remaining before it is added, so a huge row_count cannot wrap the
  // unsigned sum.
  const unsigned rows_end =
      rows.first_row >= kPageHeight
          ? kPageHeight
          : rows.first_row + std::min(rows.row_count, kPageHeight - rows.first_row);
  const unsigned end = std::min({rows_end, band_end, kPageHeight});
  // A scale below 1 must stop here, since the loops divide by it.
  if (first >= end || scale < 1) return {};
  // The window rows and columns the page rows cover, clipped to the area.
  const int top = viewport.top + static_cast<int>(first - viewport.band.first_row) * scale;
  // top keeps its unclipped value because block positions are counted from it. With top = -3 and
  // scale 2, window row 0 is the second line of the second block.
  const int y0 = std::max(top, 0);
  const int y1 = std::min(top + static_cast<int>(end - first) * scale, area.height);
  const int x0 = std::max(viewport.left, 0);
  // The viewport's width must not exceed kPageWidth * scale, or page_x below would run past the
  // end of the page row.
  const int x1 = std::min(viewport.left + viewport.width, area.width);
  if (y0 >= y1 || x0 >= x1) return {};

  const std::size_t line_bytes = sizeof(std::uint32_t) * static_cast<std::size_t>(x1 - x0);
  for (int y = y0; y < y1; ++y) {
    std::uint32_t* line = area.pixels + static_cast<std::ptrdiff_t>(y) * area.pitch;
    const int block_row = (y - top) % scale;
    // The first drawn line may lie inside a block cut off by the area's top edge. It has no drawn
    // line above it to copy, so it is built from the page.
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
      // The first and last blocks may be partial: with left = -3 and scale 2, x = 0 belongs to
      // page pixel 1, whose block ends at 1.
      const int block_end = std::min(viewport.left + (page_x + 1) * scale, x1);
      for (; x < block_end; ++x) line[x] = pixel;
    }
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

SharpBilinear::SharpBilinear(const Viewport& viewport)
    : viewport_(viewport),
      columns_(taps(static_cast<int>(kPageWidth), viewport.width)),
      rows_(taps(static_cast<int>(viewport.band.row_count), viewport.height)) {
  // Lines span the viewport's full width even when part of it is clipped, so a column's index does
  // not depend on the area.
  for (Line& line : lines_) line.pixels.resize(columns_.size());
}

// The window pixel's centre on the picture enlarged by the whole multiple, in its pixels:
// v = (i + 1/2) * page_pixels * scale / window_pixels - 1/2. Bilinear filtering takes that
// picture's pixels floor(v) and floor(v) + 1, which are one page pixel except where v falls
// between the last copy of one and the first of the next.
std::vector<SharpBilinear::Tap> SharpBilinear::taps(int page_pixels, int window_pixels) {
  std::vector<Tap> taps(static_cast<std::size_t>(std::max(window_pixels, 0)));
  if (page_pixels <= 0) return {};
  // Rounded up, so the enlarged picture is never smaller than the window. For 2 page pixels on 3
  // window pixels the scale is 2, and the taps are pixel 0, an even mix of 0 and 1 (weight 128),
  // and pixel 1.
  const int scale = std::max(1, (window_pixels + page_pixels - 1) / page_pixels);
  const std::int64_t enlarged = std::int64_t{page_pixels} * scale,
                     twice = 2 * std::int64_t{window_pixels};
  for (int i = 0; i < window_pixels; ++i) {
    const std::int64_t numerator = (2 * std::int64_t{i} + 1) * enlarged - window_pixels;
    const std::int64_t below = numerator >= 0 ? numerator / twice : -1;  // floor(v), v > -1
    const std::int64_t from = std::max<std::int64_t>(below, 0) / scale;
    // At the far edge the second sample is held on the last enlarged pixel, which keeps the offset
    // inside the page.
    const std::int64_t to = std::min(below + 1, enlarged - 1) / scale;
    Tap& tap = taps[static_cast<std::size_t>(i)];
    tap.from = static_cast<std::uint16_t>(from);
    tap.to = static_cast<std::uint16_t>(to);
    // Within one page pixel the weight stays 0, and readers then use `from` alone. A border tap
    // can also get 0, when v is a whole number.
    if (from != to)
      tap.weight =
          static_cast<std::uint16_t>(((numerator - below * twice) * 256 + twice / 2) / twice);
  }
  return taps;
}

// The returned pointer is to picture column 0, not to x0. Only columns x0 to x1 - 1 are filled, so
// x0 and x1 must stay the same until the cache is reset.
const std::uint32_t* SharpBilinear::across(std::span<const std::uint32_t, kPagePixels> page_xrgb,
                                           unsigned band_row, int x0, int x1,
                                           const std::uint32_t* keep) {
  for (const Line& line : lines_)
    if (line.band_row == band_row) return line.pixels.data();
  // Rows come in order: the line of the lower row (or an unused one) goes, unless kept.
  const bool second = lines_[0].pixels.data() == keep ||
                      (lines_[1].pixels.data() != keep && lines_[1].band_row < lines_[0].band_row);
  // An empty band_row compares below any number, so unused lines are taken first. Going from rows
  // 0 and 1 to rows 1 and 2, row 1 is found in the cache and row 2 replaces row 0.
  Line& line = lines_[second ? 1 : 0];
  line.band_row = band_row;
  const std::uint32_t* source =
      page_xrgb.data() + std::size_t{viewport_.band.first_row + band_row} * kPageWidth;
  for (int x = x0; x < x1; ++x) {
    const Tap tap = columns_[static_cast<std::size_t>(x - viewport_.left)];
    line.pixels[static_cast<std::size_t>(x - viewport_.left)] =
        tap.weight == 0 ? source[tap.from] | kOpaque
                        : mix(source[tap.from], source[tap.to], tap.weight);
  }
  return line.pixels.data();
}

AreaRect SharpBilinear::enlarge_rows(std::span<const std::uint32_t, kPagePixels> page_xrgb,
                                     PageBand rows, const PixelArea& area) {
  const PageBand band = viewport_.band;
  const unsigned band_end = std::min(band.first_row + band.row_count, kPageHeight);
  const unsigned first = std::max(rows.first_row, band.first_row);
  const unsigned end =
      rows.first_row >= band_end
          ? band_end
          : std::min(band_end,
                     rows.first_row + std::min(rows.row_count, band_end - rows.first_row));
  if (first >= end || rows_.empty() || columns_.empty()) return {};
  // Band offsets of the run, and the picture rows whose taps reach into it.
  const unsigned run_first = first - band.first_row, run_end = end - band.first_row;
  // Both tap offsets never decrease down the table, so trimming from each end finds the whole run.
  // With 2 page rows on 3 window rows, a change to page row 1 redraws window rows 1 and 2.
  int row0 = 0, row1 = static_cast<int>(rows_.size());
  while (row0 < row1 && rows_[static_cast<std::size_t>(row0)].to < run_first) ++row0;
  while (row1 > row0 && rows_[static_cast<std::size_t>(row1 - 1)].from >= run_end) --row1;
  const int y0 = std::max(viewport_.top + row0, 0);
  const int y1 = std::min(viewport_.top + row1, area.height);
  const int x0 = std::max(viewport_.left, 0);
  const int x1 = std::min(viewport_.left + static_cast<int>(columns_.size()), area.width);
  if (y0 >= y1 || x0 >= x1) return {};

  for (Line& line : lines_) line.band_row.reset();  // the page may have changed since
  const std::size_t line_bytes = sizeof(std::uint32_t) * static_cast<std::size_t>(x1 - x0);
  const std::size_t skip = static_cast<std::size_t>(x0 - viewport_.left);
  // Empty at first and so unequal to any tap, which keeps the first row from copying a line above
  // the drawn part.
  std::optional<Tap> previous;
  for (int y = y0; y < y1; ++y) {
    std::uint32_t* line = area.pixels + static_cast<std::ptrdiff_t>(y) * area.pitch;
    const Tap tap = rows_[static_cast<std::size_t>(y - viewport_.top)];
    if (tap == previous) {
      std::memcpy(line + x0, line - area.pitch + x0, line_bytes);  // the line above, again
      continue;
    }
    previous = tap;
    const std::uint32_t* upper = across(page_xrgb, tap.from, x0, x1) + skip;
    if (tap.weight == 0) {
      std::memcpy(line + x0, upper, line_bytes);
      continue;
    }
    // Subtracting skip restores the line's start, the address across compares with. Without it the
    // upper line could be overwritten while still needed.
    const std::uint32_t* lower = across(page_xrgb, tap.to, x0, x1, upper - skip) + skip;
    for (int x = x0; x < x1; ++x) line[x] = mix(upper[x - x0], lower[x - x0], tap.weight);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

// Source rows are place.width apart whatever the clipping: with place.x = -2, copying starts at
// the third pixel of each row. Too few pixels for the whole rectangle draws nothing.
AreaRect copy_pixels(std::span<const std::uint32_t> pixels, AreaRect place, const PixelArea& area) {
  if (place.empty() || pixels.size() < static_cast<std::size_t>(place.width) * place.height)
    return {};
  const int x0 = std::max(place.x, 0), x1 = std::min(place.x + place.width, area.width);
  const int y0 = std::max(place.y, 0), y1 = std::min(place.y + place.height, area.height);
  if (x0 >= x1 || y0 >= y1) return {};
  for (int y = y0; y < y1; ++y)
    std::memcpy(
        area.pixels + static_cast<std::ptrdiff_t>(y) * area.pitch + x0,
        pixels.data() + static_cast<std::size_t>(y - place.y) * place.width + (x0 - place.x),
        sizeof(std::uint32_t) * static_cast<std::size_t>(x1 - x0));
  return {x0, y0, x1 - x0, y1 - y0};
}

void clear_area(const PixelArea& area) {
  // Only area.width pixels of each row are filled; any remainder up to the pitch is left alone.
  for (int y = 0; y < area.height; ++y)
    std::fill_n(area.pixels + static_cast<std::ptrdiff_t>(y) * area.pitch, area.width, kOpaque);
}

}  // namespace q47
