// Whole-multiple enlargement of page rows into a pixel area, checked on every pixel of the
// area against the viewport's mapping.
#include "graphics/enlarge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace q47 {
namespace {

// Drawn pixels have 0xFF in the top byte, so this value cannot be mistaken for one.
constexpr std::uint32_t kUntouched = 0x12345678;

// Every page pixel its own value, 0x00RRGGBB with the top byte clear.
std::vector<std::uint32_t> numbered_page() {
  // x is below 1024 and so fits in the low 10 bits, which keeps every value distinct: pixel (5, 2)
  // holds 2 * 1024 + 5 = 2053. With the top byte clear, the opaque byte must come from the
  // enlarger.
  std::vector<std::uint32_t> page(kPagePixels);
  for (unsigned y = 0; y < kPageHeight; ++y)
    for (unsigned x = 0; x < kPageWidth; ++x) page[y * kPageWidth + x] = y << 10 | x;
  return page;
}

// What window pixel (x, y) must show: the page pixel under it when that lies in the band and
// in `rows`, else nothing.
std::optional<std::uint32_t> expected_pixel(const std::vector<std::uint32_t>& page,
                                            const Viewport& v, PageBand rows, int x, int y) {
  const auto point = page_point(v, x, y);
  // The largest case adds 470 to 4000000000, which still fits in 32 unsigned bits, so the end of
  // the rows does not wrap.
  if (!point || point->y < rows.first_row || point->y >= rows.first_row + rows.row_count)
    return std::nullopt;
  return page[point->y * kPageWidth + point->x] | 0xFF000000;
}

TEST(Enlarge, EveryPixelAtEveryScaleCrispAndClipped) {
  struct Case {
    const char* what;
    int width, height;  // of the area
    PageBand band, rows;
  };
  // The drawn band is page rows 104 to 375. Rows 100 to 109 therefore show only from 104 on, and
  // rows 0 to 103 show nothing. The 1300 x 700 area takes scale 2 (1280 x 544), since scale 3
  // would need 1920 columns.
  const Case cases[] = {
      {"scale 1, exactly the band", 640, 272, kDrawnBand, {0, kPageHeight}},
      {"scale 2, margins round the band", 1300, 700, kDrawnBand, {0, kPageHeight}},
      {"scale 3, a few rows", 1920, 1080, kDrawnBand, {200, 7}},
      {"scale 2, the whole page, one row", 1280, 960, PageBand{}, {479, 1}},
      {"rows across the band's top", 1280, 600, kDrawnBand, {100, 10}},
      {"rows above the band", 1280, 600, kDrawnBand, {0, 104}},
      {"rows past the page", 1280, 960, PageBand{}, {470, 4000000000u}},
      {"an area smaller than the band: centred, cut on all sides",
       600,
       250,
       kDrawnBand,
       {100, 300}},
      {"an area of nothing", 0, 0, kDrawnBand, {0, kPageHeight}},
  };
  const std::vector<std::uint32_t> page = numbered_page();
  const std::span<const std::uint32_t, kPagePixels> source(page.data(), kPagePixels);
  for (const Case& c : cases) {
    const int pitch = c.width + 3;  // rows of the area are longer than the picture
    // The extra element at the end catches a write past the last row. It also keeps the vector
    // non-empty for the area of nothing, so that back() stays valid.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(pitch) * c.height + 1, kUntouched);
    const PixelArea area{pixels.data(), pitch, c.width, c.height};
    const Viewport viewport = fit_viewport(c.width, c.height, c.band);
    const AreaRect drawn = enlarge_rows(source, viewport, c.rows, area);

    // The box starts inside out and grows with each pixel that should be drawn; if none is, right
    // stays 0, which marks the empty case below.
    int left = c.width, top = c.height, right = 0, bottom = 0, mismatches = 0;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < pitch; ++x) {
        // The three padding columns of each row expect nothing, so a write that runs over the
        // width counts as a mismatch.
        const auto want = x < c.width ? expected_pixel(page, viewport, c.rows, x, y) : std::nullopt;
        mismatches += pixels[static_cast<std::size_t>(y) * pitch + x] != want.value_or(kUntouched);
        if (!want) continue;
        left = std::min(left, x), top = std::min(top, y);
        right = std::max(right, x + 1), bottom = std::max(bottom, y + 1);
      }
    EXPECT_EQ(mismatches, 0) << c.what;
    EXPECT_EQ(pixels.back(), kUntouched) << c.what;
    if (right == 0) {
      EXPECT_TRUE(drawn.empty()) << c.what;
    } else {
      // The returned rectangle must fit tightly round the pixels drawn after clipping, not merely
      // contain them.
      EXPECT_EQ(drawn.x, left) << c.what;
      EXPECT_EQ(drawn.y, top) << c.what;
      EXPECT_EQ(drawn.width, right - left) << c.what;
      EXPECT_EQ(drawn.height, bottom - top) << c.what;
    }
  }
}

// Sharp-bilinear by its definition, in floating point: the band enlarged by the smallest whole
// multiple that reaches the picture's size, sampled bilinearly at the window pixel's centre.
struct Sample {
  unsigned from, to;
  double weight;  // of `to`
};

Sample sample(int i, int page_pixels, int window_pixels) {
  // Rounded up, so the enlarged page is never smaller than the picture: 800 window pixels for 640
  // page pixels give scale 2, that is 1280 texels.
  const int scale = (window_pixels + page_pixels - 1) / page_pixels;
  // Maps the centre of the window pixel to texels. At 800 for 640, pixel 0 lands on 0.3, between
  // texels 0 and 1, both page pixel 0, so it is crisp. Pixel 1 lands on 1.9, between texels 1 and
  // 2, and mixes page pixels 0 and 1 with weight 0.9 on the latter.
  const double v = (i + 0.5) * page_pixels * scale / window_pixels - 0.5;
  const int below = static_cast<int>(std::floor(v));
  // When the picture is exactly the whole multiple, the last pixel's second texel would lie one
  // past the end; clamping brings it back to the last page pixel.
  const int last = page_pixels * scale - 1;
  const auto page = [&](int texel) {
    return static_cast<unsigned>(std::clamp(texel, 0, last) / scale);
  };
  return {page(below), page(below + 1), v - below};
}

double channel(std::uint32_t pixel, int shift) { return (pixel >> shift) & 0xFF; }

// A page whose neighbouring pixels differ strongly in every colour.
std::vector<std::uint32_t> checkered_page() {
  std::vector<std::uint32_t> page(kPagePixels);
  for (unsigned y = 0; y < kPageHeight; ++y)
    for (unsigned x = 0; x < kPageWidth; ++x)
      page[y * kPageWidth + x] = ((x + y) % 2 ? 0xF0A010u : 0x1060E0u) ^ (x % 7 * 0x10101u);
  return page;
}

TEST(SharpBilinear, EveryPixelAsDefinedAndCrispInsideThePagePixels) {
  struct Case {
    const char* what;
    int width, height;  // of the window, fitted
    PageBand rows;
  };
  const Case cases[] = {
      {"800 x 480", 800, 480, {0, kPageHeight}},
      {"1024 x 768", 1024, 768, {0, kPageHeight}},
      {"1920 x 1080, a few rows", 1920, 1080, {200, 7}},
      {"1280 x 1024, the band's last row", 1280, 1024, {375, 1}},
      {"exactly the whole multiple", 1280, 544, {0, kPageHeight}},
  };
  const std::vector<std::uint32_t> page = checkered_page();
  const std::span<const std::uint32_t, kPagePixels> source(page.data(), kPagePixels);
  for (const Case& c : cases) {
    const Viewport v = fit_viewport(c.width, c.height, kDrawnBand, ScaleMode::kFit);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(c.width) * c.height, kUntouched);
    SharpBilinear enlarger(v);
    const AreaRect drawn =
        enlarger.enlarge_rows(source, c.rows, {pixels.data(), c.width, c.width, c.height});
    int wrong = 0, mixed_columns = 0, crisp_wrong = 0, outside_wrong = 0;
    const unsigned rows_end = c.rows.first_row + c.rows.row_count;
    for (int y = 0; y < c.height; ++y) {
      const bool picture_row = y >= v.top && y < v.top + v.height;
      const Sample row = picture_row ? sample(y - v.top, kDrawnBand.row_count, v.height) : Sample{};
      // A window row belongs to the result when either of its two page rows was asked for. With
      // rows 200 to 206, a window row mixing 206 and 207 must still be drawn.
      const bool touches = picture_row && kDrawnBand.first_row + row.to >= c.rows.first_row &&
                           kDrawnBand.first_row + row.from < rows_end;
      for (int x = 0; x < c.width; ++x) {
        const std::uint32_t shown = pixels[static_cast<std::size_t>(y) * c.width + x];
        const bool in_drawn =
            x >= drawn.x && x < drawn.x + drawn.width && y >= drawn.y && y < drawn.y + drawn.height;
        if (!touches || x < v.left || x >= v.left + v.width) {
          // Outside the picture or the requested rows, a pixel must be unwritten and must also lie
          // outside the reported rectangle.
          outside_wrong += shown != kUntouched || in_drawn;
          continue;
        }
        const Sample column = sample(x - v.left, kPageWidth, v.width);
        const auto at = [&](unsigned px, unsigned py) {
          return page[(kDrawnBand.first_row + py) * kPageWidth + px];
        };
        for (const int shift : {0, 8, 16}) {
          // Mixes along the two page rows first, then between them. A channel may be off by up to
          // 2 from the floating-point value before it counts as wrong.
          const double top = channel(at(column.from, row.from), shift) * (1 - column.weight) +
                             channel(at(column.to, row.from), shift) * column.weight;
          const double bottom = channel(at(column.from, row.to), shift) * (1 - column.weight) +
                                channel(at(column.to, row.to), shift) * column.weight;
          const double want = top * (1 - row.weight) + bottom * row.weight;
          wrong += std::abs(channel(shown, shift) - want) > 2.0;
        }
        wrong += !in_drawn || shown >> 24 != 0xFF;
        // When both samples fall in the same page pixel no mixing is due, so the colour must match
        // exactly, without the tolerance.
        const bool crisp = column.from == column.to && row.from == row.to;
        crisp_wrong += crisp && shown != (at(column.from, row.from) | 0xFF000000);
        // Counted on the picture's first row only, so each window column counts once. It stays 0
        // in the cases whose rows do not reach that row.
        mixed_columns += y == v.top && column.from != column.to;
      }
    }
    EXPECT_EQ(wrong, 0) << c.what;
    EXPECT_EQ(crisp_wrong, 0) << c.what;
    EXPECT_EQ(outside_wrong, 0) << c.what;
    // Even pixels: at most one window column on each border between two page columns mixes.
    EXPECT_LE(mixed_columns, static_cast<int>(kPageWidth) - 1) << c.what;
  }
}

TEST(Enlarge, ClearsTheAreaBlackAndOpaque) {
  std::vector<std::uint32_t> pixels(5 * 4, kUntouched);
  clear_area(PixelArea{pixels.data(), 5, 4, 3});
  // Indices 0 to 14 are the three rows of five; every fifth element is padding. Padding and the
  // fourth row must keep their value.
  for (std::size_t i = 0; i < pixels.size(); ++i)
    EXPECT_EQ(pixels[i], i < 15 && i % 5 < 4 ? 0xFF000000u : kUntouched) << i;
}

}  // namespace
}  // namespace q47
