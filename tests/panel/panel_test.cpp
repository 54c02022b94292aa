// The panel's pictures, DispPnl's change tracking and Logo.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/terminal_state.h"
#include "graphics/blit.h"
#include "graphics/vram.h"
#include "graphics/graphapi.h"
#include "panel/emblem.h"
#include "graphics/images.h"
#include "panel/panel.h"

namespace q47 {
namespace {

// Pixel values are four bits wide, bit k coming from plane k: light grey, 14, has planes 1 to 3
// set and plane 0 clear.
constexpr std::uint8_t kBlack = 0, kDarkGrey = 1, kGreen = 5, kLightGrey = 14, kWhite = 15;

// Colour of pixel (x, y) of an image `cells` cells wide.
template <std::size_t N>
unsigned image_pixel(const std::array<PlaneCell, N>& image, unsigned cells, unsigned x,
                     unsigned y) {
  // Needs x below 8 * cells; a larger x would silently read from the next row. Column 47 of a key
  // is pixel 7 of cell 5.
  return cell_pixel(image[y * cells + x / 8], x % 8);
}

unsigned key_pixel(const KeyImage& key, unsigned x, unsigned y) {
  return image_pixel(key, kKeyCells, x, y);
}

// Reads the page at kVirtualBase, where the Logo tests below paint, not the visible page that
// starts at offset 0.
unsigned vd_pixel(unsigned x, unsigned y) {
  return cell_pixel(Read_(pixel_offset(kVirtualBase, x, y)), x % 8);
}

// ---- Pictures ----------------------------------------------------------------------------------

const std::array<const KeyImage*, 4> kReleased{&F1Key, &F2Key, &F3Key, &F4Key};
// Same key order as kReleased, so one index picks both pictures of a key.
const std::array<const KeyImage*, 4> kPressed{&F1KeyP, &F2KeyP, &F3KeyP, &F4KeyP};

TEST(PanelPictures, KeysHaveCapOutlineCutCornersAndBevel) {
  struct Case {
    unsigned x, y;
    unsigned released, pressed;
  };
  // A key is 48 x 49 pixels: one pixel of outline, two of bevel, then the cap from column and row
  // 3. Released, the bevel is white at the top and left and dark grey at the bottom and right;
  // pressed, the two colours change places, while outline, corners and cap stay.
  const Case cases[] = {
      {0, 0, kLightGrey, kLightGrey},                             // cut corner shows the background
      {47, 48, kLightGrey, kLightGrey}, {24, 0, kBlack, kBlack},  // outline
      {0, 24, kBlack, kBlack},          {47, 24, kBlack, kBlack},
      {24, 48, kBlack, kBlack},         {2, 2, kBlack, kBlack},  // diagonal of the top-left corner
      {24, 1, kWhite, kDarkGrey},                                // bevel, two pixels
      {24, 2, kWhite, kDarkGrey},       {1, 24, kWhite, kDarkGrey},
      {24, 47, kDarkGrey, kWhite},      {46, 24, kDarkGrey, kWhite},
      {45, 24, kDarkGrey, kWhite},      {24, 3, kLightGrey, kLightGrey},  // cap
      {8, 40, kLightGrey, kLightGrey},
  };
  for (unsigned k = 0; k < 4; ++k)
    for (const Case& c : cases) {
      EXPECT_EQ(key_pixel(*kReleased[k], c.x, c.y), c.released)
          << "F" << k + 1 << " " << c.x << "," << c.y;
      EXPECT_EQ(key_pixel(*kPressed[k], c.x, c.y), c.pressed)
          << "F" << k + 1 << "P " << c.x << "," << c.y;
    }
}

// Black pixels inside the bevel: the legend only, rows 20 to 28 from column 16, and the pressed
// legend is the released one moved one pixel to the right.
TEST(PanelPictures, LegendsSitInRows20To28AndMoveRightWhenPressed) {
  for (unsigned k = 0; k < 4; ++k) {
    // The minima start at the key's width and height, one beyond any real column or row, so the
    // first ink pixel replaces them.
    unsigned legend_pixels = 0, first_column = 48, first_row = 49, last_row = 0;
    // Rows 3 to 45 and columns 3 to 44 leave out the outline and the bevel, so the black found
    // here is legend.
    for (unsigned y = 3; y < 46; ++y)
      for (unsigned x = 3; x < 45; ++x) {
        const bool released_ink = key_pixel(*kReleased[k], x, y) == kBlack;
        // Compared in both directions: ink has to arrive one pixel to the right, and no other
        // black may appear. At x = 44 the pressed picture is read at column 45, which is bevel and
        // white, so it matches a cap pixel without ink.
        EXPECT_EQ(key_pixel(*kPressed[k], x + 1, y) == kBlack, released_ink) << x << "," << y;
        if (!released_ink) continue;
        ++legend_pixels;
        first_column = std::min(first_column, x);
        first_row = std::min(first_row, y);
        last_row = std::max(last_row, y);
      }
    EXPECT_GT(legend_pixels, 40u);
    EXPECT_EQ(first_column, 16u);
    EXPECT_EQ(first_row, 20u);
    EXPECT_EQ(last_row, 28u);
  }
  // The checks above hold for any legend of the right size and place; these catch one picture used
  // for two keys.
  EXPECT_NE(F1Key, F2Key);
  EXPECT_NE(F3Key, F4Key);
}

// Where a knob image's top-left pixel lies on the face. Column 40 is a cell boundary, so the image
// covers whole cells of the face.
constexpr unsigned kKnobLeft = 40, kKnobTop = 53;

// Placing a knob image over the face changes only the indicator: a black disc on the knob.
TEST(PanelPictures, KnobImagesDifferFromTheFaceOnlyInTheirIndicator) {
  const std::array<const KnobImage*, 5> knobs{&FnSwA, &FnSwB, &FnSwC, &FnSwD, &FnSwE};
  // Centre of gravity of each indicator in face pixels, used below to check the order of the
  // positions.
  std::array<double, 5> centre_x{}, centre_y{};
  for (unsigned p = 0; p < 5; ++p) {
    unsigned changed = 0;
    double sum_x = 0, sum_y = 0;
    for (unsigned y = 0; y < kKnobRows; ++y)
      for (unsigned x = 0; x < 8 * kKnobCells; ++x) {
        const unsigned face = image_pixel(FnSw, kFaceCells, kKnobLeft + x, kKnobTop + y);
        const unsigned knob = image_pixel(*knobs[p], kKnobCells, x, y);
        if (face == knob) continue;
        // A differing pixel has to be black in the knob image and dark grey on the face. The rim
        // and everything around the knob must therefore be identical in both, or they would change
        // when the switch turns.
        EXPECT_EQ(knob, kBlack);
        EXPECT_EQ(face, kDarkGrey) << "indicator off the knob at " << x << "," << y;
        ++changed;
        sum_x += kKnobLeft + x;
        sum_y += kKnobTop + y;
      }
    // Also guards the divisions below, which would divide by zero if an image equalled the face.
    ASSERT_GT(changed, 40u) << p;
    centre_x[p] = sum_x / changed;
    centre_y[p] = sum_y / changed;
  }
  // From the left over the top to the right.
  for (unsigned p = 0; p + 1 < 5; ++p) EXPECT_LT(centre_x[p], centre_x[p + 1]);
  // Rows count downwards, so a smaller y is higher: the indicator climbs from position 0 to 2 and
  // sinks again to 4.
  EXPECT_LT(centre_y[2], centre_y[1]);
  EXPECT_LT(centre_y[2], centre_y[3]);
  EXPECT_LT(centre_y[1], centre_y[0]);
  EXPECT_LT(centre_y[3], centre_y[4]);
  // The middle of the 160-pixel face lies between columns 79 and 80.
  EXPECT_NEAR(centre_x[2], 79.5, 0.6);
}

TEST(PanelPictures, FaceShowsKnobWithLitRimOnLightGrey) {
  struct Case {
    unsigned x, y, colour;
  };
  // The rim points sit opposite each other: columns 45 and 114 average 79.5, the middle of the
  // face. Rows 53 and 124 are the knob's top and bottom at column 80.
  const Case cases[] = {
      {0, 0, kLightGrey}, {159, 135, kLightGrey}, {80, 100, kDarkGrey},  // background, knob
      {45, 88, kWhite},   {80, 53, kWhite},                              // rim facing left and up
      {114, 88, kBlack},  {80, 124, kBlack},  // rim facing right and down
      {79, 44, kBlack},                       // the mark of position 2
  };
  for (const Case& c : cases)
    EXPECT_EQ(image_pixel(FnSw, kFaceCells, c.x, c.y), c.colour) << c.x << "," << c.y;
}

// Three header bytes come first: cells per row, rows, colour. 20 cells are 160 pixels, and 20 *
// 160 + 3 makes 3203 bytes.
TEST(PanelPictures, LogoIsOneColour160By160) {
  EXPECT_EQ(LOGO.size(), 3203u);
  EXPECT_EQ(LOGO[0], 20);
  EXPECT_EQ(LOGO[1], 160);
  EXPECT_EQ(LOGO[2], 9);
}

// ---- DispPnl -----------------------------------------------------------------------------------

// The visible page is filled with a cell no picture contains; every cell that differs from it
// afterwards was written.
constexpr PlaneCell kUntouched = 0x5AC3A50Fu;

// A rectangle of the visible page. The offset counts cells from the top-left corner, 80 to a row.
struct Element {
  std::uint16_t offset;
  unsigned cells, rows;
};
constexpr Element kKeyElement(unsigned k) { return {kKeyOffsets[k], kKeyCells, kKeyRows}; }
constexpr Element kKnobElement{kKnobOffset, kKnobCells, kKnobRows};

class DispPnlTest : public ::testing::Test {
 protected:
  static void mark_page() {
    // 80 cells by 480 rows are 38400, which still fits the 16-bit offset.
    for (std::uint16_t offset = 0; offset < 38400; ++offset) Write_(offset, kUntouched);
  }
  static unsigned written_cells() {
    unsigned n = 0;
    for (std::uint16_t offset = 0; offset < 38400; ++offset) n += Read_(offset) != kUntouched;
    return n;
  }
  // The element shows the image, cell by cell.
  template <std::size_t N>
  static void expect_image(const Element& e, const std::array<PlaneCell, N>& image) {
    // On the page the next row is 80 cells further; in the image it follows directly, e.cells
    // further.
    for (unsigned r = 0; r < e.rows; ++r)
      for (unsigned j = 0; j < e.cells; ++j)
        ASSERT_EQ(Read_(static_cast<std::uint16_t>(e.offset + 80 * r + j)), image[r * e.cells + j])
            << "row " << r << " cell " << j;
  }
};

// Guards the counting in the tests below: a picture cell equal to the marker would count as not
// written, and the expected totals would no longer hold.
TEST_F(DispPnlTest, NoPictureContainsTheMarkerCell) {
  const auto absent = [](const auto& image) {
    return std::find(image.begin(), image.end(), kUntouched) == image.end();
  };
  for (const KeyImage* key : FKP) EXPECT_TRUE(absent(*key));
  for (const KnobImage* knob : FSP) EXPECT_TRUE(absent(*knob));
}

TEST_F(DispPnlTest, FirstCallDrawsEverythingThenNothing) {
  mark_page();
  DispPnl(0, 0, 0, 0, 0);
  // Four keys of 6 x 49 cells and the knob of 10 x 29: 4 * 294 + 290 = 1466.
  EXPECT_EQ(written_cells(), 1466u);
  for (unsigned k = 0; k < 4; ++k) expect_image(kKeyElement(k), *kReleased[k]);
  expect_image(kKnobElement, FnSwA);
  EXPECT_EQ(Fn1F, 0);
  EXPECT_EQ(FnSwF, 0);

  // Marking again wipes the pictures, so a redraw with the same states would show up. DispPnl goes
  // by the states it last drew, not by what the page holds, and so writes nothing.
  mark_page();
  DispPnl(0, 0, 0, 0, 0);
  EXPECT_EQ(written_cells(), 0u);
}

TEST_F(DispPnlTest, OnlyChangedElementsAreWritten) {
  struct Case {
    std::array<std::int16_t, 5> states;
    unsigned cells;
    int key;  // 0 to 3, or -1 for the knob
    // Keys and knob have different image types, so the pointer is untyped and key decides the cast
    // below. A row with key -1 must name a knob image, the others a key image.
    const void* image;
  };
  // The rows build on each other: each changes one state against the row before, so reordering
  // them changes the expected counts. The last repeats its predecessor and expects no write.
  const Case cases[] = {
      {{1, 0, 0, 0, 0}, 294, 0, &F1KeyP}, {{0, 0, 0, 0, 0}, 294, 0, &F1Key},
      {{0, 0, 1, 0, 0}, 294, 2, &F3KeyP}, {{0, 0, 1, 0, 4}, 290, -1, &FnSwE},
      {{0, 0, 1, 0, 2}, 290, -1, &FnSwC}, {{0, 0, 1, 1, 2}, 294, 3, &F4KeyP},
      {{0, 1, 1, 1, 2}, 294, 1, &F2KeyP}, {{0, 1, 1, 1, 2}, 0, 0, nullptr},
  };
  DispPnl(0, 0, 0, 0, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.states[0] << c.states[1] << c.states[2] << c.states[3]
                                    << " switch " << c.states[4]);
    mark_page();
    DispPnl(c.states[0], c.states[1], c.states[2], c.states[3], c.states[4]);
    EXPECT_EQ(written_cells(), c.cells);
    if (c.image == nullptr) continue;
    if (c.key < 0)
      expect_image(kKnobElement, *static_cast<const KnobImage*>(c.image));
    else
      expect_image(kKeyElement(static_cast<unsigned>(c.key)),
                   *static_cast<const KeyImage*>(c.image));
  }
}

// States no caller produces would index past the image tables: they are not drawn.
TEST_F(DispPnlTest, StatesOutOfRangeDrawNothing) {
  // Draws valid states first, so that a later write can only come from the calls under test.
  DispPnl(0, 0, 0, 0, 0);
  mark_page();
  DispPnl(2, -1, 0x7FFF, static_cast<std::int16_t>(-32768), 5);
  // The call before tried the switch one above its last position, 4; this one tries it one below
  // the first.
  DispPnl(0, 0, 0, 0, -1);
  EXPECT_EQ(written_cells(), 0u);
  // The remembered states must stay as well, since they describe what the page still shows.
  EXPECT_EQ(Fn1F, 0);
  EXPECT_EQ(Fn2F, 0);
  EXPECT_EQ(FnSwF, 0);
}

TEST_F(DispPnlTest, KeysPlacedAt368AndSixtyRowsApart) {
  // Column 368 is cell 46, so F1 starts at 126 * 80 + 46 = 10126. With 49 rows to a key, 11 free
  // rows separate neighbours.
  for (unsigned k = 0; k < 4; ++k) EXPECT_EQ(kKeyOffsets[k], pixel_offset(0, 368, 126 + 60 * k));
  EXPECT_EQ(kKnobOffset, pixel_offset(0, 488, 234));
}

// On the page InitGraph drew, the knob images only move the indicator over the face, and the
// keys change nothing outside their rectangles.
TEST_F(DispPnlTest, OnTheFramedPageOnlyKeysAndIndicatorChange) {
  ASSERT_EQ(InitGraph(), 0);
  const VideoMemory framed = VMEM;
  // Takes the memory as a parameter because the framed page is a saved copy, which Read_ does not
  // reach. Bit 7 of a byte is the leftmost pixel.
  const auto page_pixel = [](const VideoMemory& m, unsigned x, unsigned y) {
    unsigned colour = 0;
    for (unsigned k = 0; k < 4; ++k)
      colour |= ((m.plane[k][y * 80 + x / 8] >> (7 - x % 8)) & 1u) << k;
    return colour;
  };
  for (std::int16_t position = 0; position < 5; ++position) {
    SCOPED_TRACE(position);
    // Forgets the drawn states, so DispPnl draws every element again. Without it, the keys would
    // be skipped from the second round on while InitGraph had just replaced them with the bare
    // frame.
    reset_terminal_state();
    ASSERT_EQ(InitGraph(), 0);
    DispPnl(0, 0, 0, 0, position);
    unsigned indicator = 0;
    for (unsigned y = 0; y < 480; ++y)
      for (unsigned x = 0; x < 640; ++x) {
        const unsigned before = page_pixel(framed, x, y), now = page_pixel(VMEM, x, y);
        if (before == now) continue;
        // The remainder folds the four keys into one: row 180 gives 54, in the gap, and row 186
        // gives 0, the top of F2. Testing y >= 126 first keeps the unsigned subtraction from
        // wrapping.
        const bool in_key = x >= 368 && x < 416 && y >= 126 && y < 355 && (y - 126) % 60 < 49;
        if (in_key) continue;
        ASSERT_TRUE(x >= 488 && x < 568 && y >= 234 && y < 263) << x << "," << y;
        ASSERT_EQ(now, kBlack);
        ASSERT_EQ(before, kDarkGrey);
        ++indicator;
      }
    EXPECT_GT(indicator, 40u);
  }
  EXPECT_EQ(page_pixel(VMEM, 368, 126), kLightGrey);  // a cut corner shows the frame's grey
  EXPECT_EQ(page_pixel(VMEM, 367, 126), kLightGrey);
}

// ---- Logo --------------------------------------------------------------------------------------

class LogoTest : public ::testing::Test {
 protected:
  // Logo's row number has eight bits, so it can reach 256 rows; all of them get the background.
  void SetUp() override {
    for (unsigned y = 0; y < 256; ++y)
      for (unsigned x = 0; x < 640; x += 8)
        solid_write(pixel_offset(kVirtualBase, x, y), 0xFF, kLightGrey);
  }
};

TEST_F(LogoTest, SetBitsPaintAndClearBitsAreTransparent) {
  // One cell wide, one row, green, then the bits 1000 0001: only the outer two pixels are set.
  const std::array<std::uint8_t, 4> picture{1, 1, kGreen, 0x81};
  // The first argument counts cells and the second rows: cell 2 starts at pixel 16.
  Logo(2, 10, picture);
  EXPECT_EQ(vd_pixel(16, 10), kGreen);
  EXPECT_EQ(vd_pixel(23, 10), kGreen);
  for (unsigned x = 17; x < 23; ++x) EXPECT_EQ(vd_pixel(x, 10), kLightGrey) << x;
  EXPECT_EQ(vd_pixel(15, 10), kLightGrey);
  EXPECT_EQ(vd_pixel(24, 10), kLightGrey);
}

TEST_F(LogoTest, EmblemStaysInsideItsSquare) {
  const VideoMemory before = VMEM;
  Logo(7, 22, LOGO);
  unsigned red = 0;
  // Runs over the whole of every plane, not just the virtual page, so a stray write to the visible
  // page is found too.
  for (unsigned offset = 0; offset < kPlaneBytes; ++offset)
    for (unsigned bit = 0; bit < 8; ++bit) {
      bool changed = false;
      for (unsigned k = 0; k < 4; ++k)
        changed = changed || (((VMEM.plane[k][offset] ^ before.plane[k][offset]) >> bit) & 1u);
      if (!changed) continue;
      ++red;
      // Checked before the base is subtracted; the unsigned difference would wrap for a lower
      // offset.
      ASSERT_GE(offset, kVirtualBase);
      // Turns offset and bit back into a pixel: 1767 cells past the base with bit 7 is column 7 *
      // 8 = 56 and row 22, the emblem's top-left corner.
      const unsigned x = (offset - kVirtualBase) % 80 * 8 + 7 - bit,
                     y = (offset - kVirtualBase) / 80;
      ASSERT_TRUE(x >= 56 && x <= 215 && y >= 22 && y <= 181) << x << "," << y;
    }
  unsigned set_bits = 0;
  for (std::size_t i = 3; i < LOGO.size(); ++i)
    set_bits += static_cast<unsigned>(__builtin_popcount(LOGO[i]));
  // Holds because the emblem's colour, 9, differs from the background, 14: every painted pixel
  // counts as changed.
  EXPECT_EQ(red, set_bits);
  EXPECT_EQ(vd_pixel(56 + 78, 22 + 28), 9u);  // the abrasive ring, above and right of the hub
}

// Rows are 8-bit: a picture running past row 255 continues at row 0.
TEST_F(LogoTest, RowsWrapAtEightBits) {
  std::array<std::uint8_t, 3 + 8> picture{1, 8, kGreen};
  std::fill(picture.begin() + 3, picture.end(), 0x80);
  // Eight rows from 252 on: four up to row 255, then rows 0 to 3. Rows 4 and 251 are the
  // neighbours that must stay grey.
  Logo(1, 252, picture);
  for (unsigned y : {252u, 253u, 254u, 255u, 0u, 1u, 2u, 3u})
    EXPECT_EQ(vd_pixel(8, y), kGreen) << y;
  EXPECT_EQ(vd_pixel(8, 4), kLightGrey);
  EXPECT_EQ(vd_pixel(8, 251), kLightGrey);
}

// A header promising more rows than the picture holds reads only what is there.
TEST_F(LogoTest, ShortPictureIsReadOnlyToItsEnd) {
  // The header promises 2 * 200 = 400 bytes, but two are there: the first row, with pixels 0 to 7
  // and 15 set.
  const std::array<std::uint8_t, 5> picture{2, 200, kGreen, 0xFF, 0x01};
  Logo(0, 0, picture);
  for (unsigned x = 0; x < 8; ++x) EXPECT_EQ(vd_pixel(x, 0), kGreen);
  EXPECT_EQ(vd_pixel(15, 0), kGreen);
  EXPECT_EQ(vd_pixel(0, 1), kLightGrey);
  // Two bytes are less than the three of a header. No expectation follows; the call has to return
  // without reading the colour byte.
  Logo(0, 0, std::span<const std::uint8_t>(picture.data(), 2));  // no header at all
}

}  // namespace
}  // namespace q47
