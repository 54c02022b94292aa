// The picture's place in a window, and the page pixel under a window point.
#include "graphics/viewport.h"

#include <gtest/gtest.h>

namespace q47 {
namespace {

TEST(Viewport, DrawnBandIsTheFixedFrame) {
  EXPECT_EQ(kDrawnBand.first_row, 104u);
  EXPECT_EQ(kDrawnBand.row_count, 272u);
}

TEST(Viewport, LargestWholeScaleCentred) {
  struct Case {
    int width, height;
    PageBand band;
    int scale, left, top;
  };
  const Case cases[] = {
      {1280, 960, kDrawnBand, 2, 0, 208},   // the default window: the band at 2, centred
      {1920, 1080, kDrawnBand, 3, 0, 132},  // full HD: the band fits at 3
      {800, 600, kDrawnBand, 1, 80, 164},
      {1920, 1080, PageBand{}, 2, 320, 60},  // the whole page fits only at 2
      {640, 272, kDrawnBand, 1, 0, 0},       // exactly the band
      {639, 271, kDrawnBand, 1, 0, 0},       // too small: scale 1, overhanging
      {0, 0, kDrawnBand, 1, -320, -136},
  };
  for (const Case& c : cases) {
    const Viewport v = fit_viewport(c.width, c.height, c.band);
    EXPECT_EQ(v.scale, c.scale) << c.width << "x" << c.height;
    EXPECT_EQ(v.left, c.left) << c.width << "x" << c.height;
    EXPECT_EQ(v.top, c.top) << c.width << "x" << c.height;
  }
}

TEST(Viewport, FitFillsTheLimitingSideAndKeepsTheAspect) {
  struct Case {
    int width, height;
    int scale, left, top, picture_width, picture_height;
  };
  const Case cases[] = {
      {800, 480, 1, 0, 70, 800, 340},
      {1024, 768, 1, 0, 166, 1024, 435},
      {1280, 1024, 2, 0, 240, 1280, 544},  // the whole multiple fills the width already
      {1920, 1080, 3, 0, 132, 1920, 816},
      {1000, 300, 1, 147, 0, 706, 300},  // a wide window: the height limits
      {639, 271, 1, 0, 0, 640, 272},     // smaller than the band: scale 1, overhanging
  };
  for (const Case& c : cases) {
    const Viewport v = fit_viewport(c.width, c.height, kDrawnBand, ScaleMode::kFit);
    EXPECT_EQ(v.scale, c.scale) << c.width << "x" << c.height;
    EXPECT_EQ(v.left, c.left) << c.width << "x" << c.height;
    EXPECT_EQ(v.top, c.top) << c.width << "x" << c.height;
    EXPECT_EQ(v.width, c.picture_width) << c.width << "x" << c.height;
    EXPECT_EQ(v.height, c.picture_height) << c.width << "x" << c.height;
    EXPECT_EQ(v.fitted(), v.width != 640 * c.scale) << c.width << "x" << c.height;
  }
}

TEST(Viewport, PagePointFollowsTheFit) {
  const Viewport v = fit_viewport(1024, 768, kDrawnBand, ScaleMode::kFit);  // 1.6 times, top 166
  struct Case {
    int x, y;
    std::optional<unsigned> page_x, page_y;
  };
  const Case cases[] = {
      {0, 166, 0, 104},      {1, 167, 0, 104}, {2, 168, 1, 105}, {8, 166, 5, 104},  // 8 / 1.6
      {1023, 600, 639, 375},  // the last column and row (434 / 1.6 = 271.25)
      {1024, 300, {}, {}},   {0, 165, {}, {}}, {0, 601, {}, {}},
  };
  for (const Case& c : cases) {
    const auto p = page_point(v, c.x, c.y);
    ASSERT_EQ(p.has_value(), c.page_x.has_value()) << c.x << "," << c.y;
    if (!p) continue;
    EXPECT_EQ(p->x, *c.page_x) << c.x << "," << c.y;
    EXPECT_EQ(p->y, *c.page_y) << c.x << "," << c.y;
  }
}

TEST(Viewport, PagePointThroughScaleAndOffset) {
  const Viewport v = fit_viewport(1280, 960);  // scale 2, band top at window row 208
  struct Case {
    int x, y;
    std::optional<unsigned> page_x, page_y;
  };
  const Case cases[] = {
      {0, 208, 0, 104},       // the band's first pixel
      {1, 209, 0, 104},       // still inside the same enlarged pixel
      {1279, 751, 639, 375},  // its last
      {0, 207, {}, {}},       // above the picture
      {640, 752, {}, {}},     // below it
      {-1, 300, {}, {}},
  };
  for (const Case& c : cases) {
    const auto p = page_point(v, c.x, c.y);
    ASSERT_EQ(p.has_value(), c.page_x.has_value()) << c.x << "," << c.y;
    if (!p) continue;
    EXPECT_EQ(p->x, *c.page_x) << c.x << "," << c.y;
    EXPECT_EQ(p->y, *c.page_y) << c.x << "," << c.y;
  }
}

}  // namespace
}  // namespace q47
