// Whole-multiple enlargement of page rows into a pixel area, checked on every pixel of the
// area against the viewport's mapping.
#include "graphics/enlarge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace q47 {
namespace {

constexpr std::uint32_t kUntouched = 0x12345678;

// Every page pixel its own value, 0x00RRGGBB with the top byte clear.
std::vector<std::uint32_t> numbered_page() {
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
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(pitch) * c.height + 1, kUntouched);
    const PixelArea area{pixels.data(), pitch, c.width, c.height};
    const Viewport viewport = fit_viewport(c.width, c.height, c.band);
    const AreaRect drawn = enlarge_rows(source, viewport, c.rows, area);

    int left = c.width, top = c.height, right = 0, bottom = 0, mismatches = 0;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < pitch; ++x) {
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
      EXPECT_EQ(drawn.x, left) << c.what;
      EXPECT_EQ(drawn.y, top) << c.what;
      EXPECT_EQ(drawn.width, right - left) << c.what;
      EXPECT_EQ(drawn.height, bottom - top) << c.what;
    }
  }
}

TEST(Enlarge, ClearsTheAreaBlackAndOpaque) {
  std::vector<std::uint32_t> pixels(5 * 4, kUntouched);
  clear_area(PixelArea{pixels.data(), 5, 4, 3});
  for (std::size_t i = 0; i < pixels.size(); ++i)
    EXPECT_EQ(pixels[i], i < 15 && i % 5 < 4 ? 0xFF000000u : kUntouched) << i;
}

}  // namespace
}  // namespace q47
