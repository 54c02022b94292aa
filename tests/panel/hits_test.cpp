// What a pointer finds on the panel: keys, switch positions and the knob, at page pixels and
// through the window's scale and centring at several window sizes.
#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include "graphics/blit.h"
#include "graphics/images.h"
#include "graphics/switch_face.h"
#include "graphics/viewport.h"
#include "panel/panel_hits.h"

namespace q47 {
namespace {

using Kind = PanelTarget::Kind;

constexpr PanelTarget key(std::uint8_t k) { return {Kind::kKey, k}; }
constexpr PanelTarget position(std::uint8_t p) { return {Kind::kSwitchPosition, p}; }
// The knob is a single element, so its index is fixed at 0, while keys and switch positions count
// from 0: F1 is key 0.
constexpr PanelTarget kKnob{Kind::kKnob, 0};

struct PointCase {
  const char* what;
  unsigned x, y;  // page pixel
  // Empty where the pointer finds nothing, as on the screen, the frame or the bare face.
  std::optional<PanelTarget> target;
};

// Three tests walk this table, so a new row is also tried through every window size below. The key
// rows pin the edges of the areas: F1 covers columns 368 to 415 and rows 126 to 174, and F2 starts
// 60 rows further down, so row 180 lies in the gap. At column 528 the knob covers rows 234 to 305,
// and row 233 already belongs to position 2.
const PointCase kPoints[] = {
    {"F1 centre", 392, 150, key(0)},
    {"F2 centre", 392, 210, key(1)},
    {"F3 centre", 392, 270, key(2)},
    {"F4 centre", 392, 330, key(3)},
    {"F1 top-left pixel", 368, 126, key(0)},
    {"F1 bottom-right pixel", 415, 174, key(0)},
    {"left of F1", 367, 150, std::nullopt},
    {"right of F1", 416, 150, std::nullopt},
    {"between F1 and F2", 392, 180, std::nullopt},
    {"above F1", 392, 125, std::nullopt},
    {"F4 last row", 392, 354, key(3)},
    {"dark bar beside F1", 355, 150, std::nullopt},
    {"mark 0", 489, 247, position(0)},
    {"mark 1", 505, 231, position(1)},
    {"mark 2", 527, 225, position(2)},
    {"mark 3", 549, 231, position(3)},
    {"mark 4", 565, 247, position(4)},
    {"pictogram 0 (hand) centre", 474, 239, position(0)},
    {"pictogram 0 top-left corner", 468, 233, position(0)},
    {"pictogram 1 (list) top-left corner", 491, 210, position(1)},
    {"pictogram 2 (sliders) top", 527, 202, position(2)},
    {"pictogram 3 (start) centre", 559, 216, position(3)},
    {"pictogram 4 (dresser) right edge", 587, 239, position(4)},
    {"just above the knob's top", 528, 233, position(2)},
    {"knob top", 528, 234, kKnob},
    {"knob centre", 528, 270, kKnob},
    {"knob bottom", 528, 305, kKnob},
    {"face, beside the knob below its centre", 470, 290, std::nullopt},
    {"face, far above the marks", 528, 184, std::nullopt},
    {"face, level with the knob's centre on the left", 460, 269, std::nullopt},
    {"the operator screen", 100, 200, std::nullopt},
    {"frame right of the switch", 620, 250, std::nullopt},
};

TEST(PanelHits, PagePixels) {
  for (const PointCase& c : kPoints) {
    EXPECT_EQ(panel_target_at({c.x, c.y}), c.target) << c.what;
  }
}

// The areas cover what the face shows: every black pixel beyond the knob (a mark or a pictogram)
// turns the switch, and every position has its mark and pictogram in its area.
TEST(PanelHits, EveryMarkAndPictogramPixelIsInItsPositionsArea) {
  std::array<unsigned, 5> black_pixels{};
  for (unsigned y = 0; y < kFaceRows; ++y)
    for (unsigned x = 0; x < 8 * kFaceCells; ++x) {
      if (cell_pixel(FnSw[y * kFaceCells + x / 8], x % 8) != 0) continue;
      // Face pixel to page pixel: the mark of position 2 at face pixel (79, 44) lands on page
      // pixel (527, 225).
      const PagePoint page{switch_face::kPageLeft + x, switch_face::kPageTop + y};
      const auto target = panel_target_at(page);
      ASSERT_TRUE(target.has_value()) << x << "," << y;
      if (target->kind == Kind::kKnob) continue;  // the knob's dark rim
      // Asserted rather than expected, because the index then selects a counter in a five-element
      // array.
      ASSERT_EQ(target->kind, Kind::kSwitchPosition) << x << "," << y;
      ++black_pixels[target->index];
    }
  // The loop above only proves that each black pixel has some position. The counts prove that none
  // of the five was left without its share.
  for (std::size_t p = 0; p < black_pixels.size(); ++p) EXPECT_GT(black_pixels[p], 40u) << p;
}

TEST(PanelHits, ThroughTheWindowsScaleAndCentring) {
  struct WindowSize {
    int width, height;
  };
  // The band is 640 x 272, so the whole scales are 2, 3, 1, 1, 4 and 1. The last size is limited
  // by its width alone: 2000 rows would hold scale 7, but 1000 columns hold only 1.
  const WindowSize sizes[] = {{1280, 960}, {1920, 1080}, {800, 600},
                              {640, 272},  {2560, 1440}, {1000, 2000}};
  for (const WindowSize size : sizes) {
    const Viewport v = fit_viewport(size.width, size.height);
    const auto window_x = [&](unsigned x, int within) {
      return v.left + v.scale * static_cast<int>(x) + within;
    };
    // The window shows the band only, so the band's first row is taken off first. The subtraction
    // is unsigned; it cannot wrap here because the smallest row in the table, 125, lies below the
    // band's first row.
    const auto window_y = [&](unsigned y, int within) {
      return v.top + v.scale * static_cast<int>(y - v.band.first_row) + within;
    };
    for (const PointCase& c : kPoints) {
      // Every window pixel of the enlarged page pixel finds the same element.
      for (const int within : {0, v.scale - 1}) {
        EXPECT_EQ(panel_target_under(v, window_x(c.x, within), window_y(c.y, within)), c.target)
            << c.what << " in " << size.width << "x" << size.height << ", scale " << v.scale;
      }
    }
    // With no margin on the left this is column -1. Dividing it by a scale of 2 or more would
    // truncate to page column 0, so the bounds have to be tested before the division.
    EXPECT_EQ(panel_target_under(v, v.left - 1, window_y(150, 0)), std::nullopt);
    EXPECT_EQ(panel_target_under(v, window_x(392, 0), v.top + v.height), std::nullopt);
  }
}

TEST(PanelHits, ThroughAFittedPicture) {
  for (const auto& [width, height] :
       {std::pair{800, 480}, {1024, 768}, {1366, 768}, {1920, 1200}}) {
    const Viewport v = fit_viewport(width, height, kDrawnBand, ScaleMode::kFit);
    // The first window pixel of page pixel `page` (of `pixels`) on a side of `size` pixels.
    const auto first = [](unsigned page, unsigned pixels, int size) {
      // Rounds up, because a window pixel belongs to the page pixel its start falls in. On a side
      // of 800 for 640 pixels, page pixel 392 starts at 490 and 393 at 492 (491.25 rounded up), so
      // 392 owns window pixels 490 and 491.
      return static_cast<int>((page * static_cast<unsigned>(size) + pixels - 1) / pixels);
    };
    for (const PointCase& c : kPoints) {
      const unsigned band_y = c.y - v.band.first_row, rows = v.band.row_count;
      // The first and the last window pixel of the page pixel find the same element.
      const int x0 = first(c.x, kPageWidth, v.width), x1 = first(c.x + 1, kPageWidth, v.width) - 1;
      // The last window pixel is the one before the next page pixel's first. This needs a picture
      // no smaller than the band, as with all four sizes; otherwise a page pixel could own no
      // window pixel.
      const int y0 = first(band_y, rows, v.height), y1 = first(band_y + 1, rows, v.height) - 1;
      for (const auto& [x, y] : {std::pair{x0, y0}, {x1, y1}})
        EXPECT_EQ(panel_target_under(v, v.left + x, v.top + y), c.target)
            << c.what << " in " << width << "x" << height;
    }
  }
}

// Unlike panel_target_at, this goes by direction from the knob's centre (528, 270), so (460, 269)
// gives position 0 although nothing is hit there. The marks stand about 30 degrees apart, the
// first 30 degrees above the horizontal. (500, 240) is 28 left and 30 up, about 47 degrees, just
// past the midpoint of 45, hence position 1.
TEST(PanelHits, DraggingTheKnobTurnsTowardsTheNearestPosition) {
  const struct {
    const char* what;
    unsigned x, y;
    std::optional<std::uint8_t> position;
  } cases[] = {
      {"left, just above the centre row", 460, 269, 0},
      {"up and left", 500, 240, 1},
      {"straight up", 528, 200, 2},
      {"up and right", 556, 240, 3},
      {"right, just above the centre row", 600, 269, 4},
      {"beyond the face on the right", 700, 260, 4},
      {"on the marks' ring", 549, 231, 3},
      {"at the centre", 528, 270, std::nullopt},
      {"below the centre row", 560, 300, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(switch_position_towards({c.x, c.y}), c.position) << c.what;
}

}  // namespace
}  // namespace q47
