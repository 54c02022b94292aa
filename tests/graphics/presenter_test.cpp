/*
 * Checks the way from page memory to 32-bit colours and to PNG files. The palette's 6-bit
 * intensities are first scaled to 8 bits, then a presenter built on that palette turns the visible
 * page into pixels, either whole or by a range of rows. Expected colours come from reading single
 * pixels back and looking them up in the same scaled palette, so the bulk conversion is compared
 * with a slower, independent path. The PNG tests encode a picture and decode it again with libpng.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <vector>

#include "graphics/graphapi.h"
#include "graphics/png.h"
#include "graphics/presenter.h"
#include "graphics/test_support.h"

namespace q47::test {
namespace {

TEST(DacScale, SixBitIntensitiesSpanTheFullRange) {
  struct Case {
    std::uint8_t dac, full;
  };
  // The scale is dac * 255 / 63 rounded to nearest: 32 gives 129.52, so 130, and 48 gives 194.29,
  // so 194. Repeating the top bits in the low ones would give 195 for 48.
  for (const Case c : {Case{0, 0}, Case{63, 255}, Case{32, 130}, Case{40, 162}, Case{48, 194},
                       Case{29, 117}, Case{1, 4}})
    EXPECT_EQ(dac_to_8bit(c.dac), c.full) << int{c.dac};
  // Red is in the high byte of the three: 0 stays 0x00, 29 becomes 117 or 0x75, and 63 becomes
  // 0xFF.
  EXPECT_EQ(palette_xrgb(PALETTE)[3], 0x0075FFu);  // light blue 0, 29, 63
  EXPECT_EQ(palette_xrgb(PALETTE)[14], 0xC2C2C2u);
}

// A page where every pixel has its own colour sequence, converted whole and in row bands.
TEST(PresenterTest, ConversionMatchesEveryPixel) {
  for (unsigned y = 0; y < kPageHeight; ++y)
    for (unsigned x = 0; x < kPageWidth; x += 8) {
      std::array<std::uint8_t, 8> colours{};
      for (unsigned i = 0; i < 8; ++i)
        colours[i] = static_cast<std::uint8_t>((x + i) * 7 + y * 3 + (x + i) / 16);
      Write_(pixel_offset(kVisibleBase, x, y), make_cell(colours));
    }
  const auto colours = palette_xrgb(PALETTE);
  const PagePresenter presenter(PALETTE);
  // Both buffers start with a filler, so a pixel that a conversion leaves out shows up in the
  // comparison.
  std::vector<std::uint32_t> whole(kPagePixels, 0xDEADBEEF), banded(kPagePixels, 0xDEADBEEF);
  presenter.convert(std::span<std::uint32_t, kPagePixels>(whole.data(), kPagePixels));
  // 37 does not divide 480: the thirteenth band starts at row 444 and asks for one row more than
  // the 36 that are left, so the loop also needs the count to be cut at the page's end.
  for (unsigned first = 0; first < kPageHeight; first += 37)
    presenter.convert(std::span<std::uint32_t, kPagePixels>(banded.data(), kPagePixels), first, 37);
  for (unsigned y = 0; y < kPageHeight; ++y)
    for (unsigned x = 0; x < kPageWidth; ++x)
      ASSERT_EQ(whole[y * kPageWidth + x],
                colours[GetPixel_(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y))])
          << x << "," << y;
  EXPECT_EQ(whole, banded);
}

TEST(PresenterTest, ConvertsOnlyTheRowsAsked) {
  FillWin_(0, 0, 639, 255, 15);
  Refresh_(0, 40000);  // rows 0 to 239, x 0 to 319 white
  const PagePresenter presenter(PALETTE);
  std::vector<std::uint32_t> out(kPagePixels, 1);
  presenter.convert(std::span<std::uint32_t, kPagePixels>(out.data(), kPagePixels), 10, 2);
  // Only row 479 exists of the hundred asked for. The next call starts beyond the page and must
  // write nothing, although its start and count add up to more than 32 bits hold.
  presenter.convert(std::span<std::uint32_t, kPagePixels>(out.data(), kPagePixels), 479, 100);
  presenter.convert(std::span<std::uint32_t, kPagePixels>(out.data(), kPagePixels), 4000000000u,
                    4000000000u);
  for (unsigned y = 0; y < kPageHeight; ++y) {
    // Three values tell the cases apart: white for the converted rows 10 and 11, 0 for row 479,
    // which is converted but lies below the refreshed area, and the filler 1 for rows not touched.
    const std::uint32_t expected_left = y == 10 || y == 11 ? 0xFFFFFF : y == 479 ? 0 : 1;
    ASSERT_EQ(out[y * kPageWidth], expected_left) << y;
  }
  // Column 320 is just right of the white area, and its 0 instead of 1 shows that the row is
  // converted past that edge.
  EXPECT_EQ(out[10 * kPageWidth + 320], 0u);
}

// Decodes a PNG to 0x00RRGGBB pixels.
TEST(PresenterTest, PngHoldsTheRegionsPixels) {
  ASSERT_EQ(InitGraph(), 0);
  ClrScr(3);
  Line(0, 0, 319, 239, 13);
  FillWin(100, 50, 140, 90, 9);
  const auto colours = palette_xrgb(PALETTE);
  struct Case {
    PngRegion region;
    unsigned width, height;
    unsigned (*pixel)(unsigned, unsigned);
  };
  const Case cases[] = {{PngRegion::visible_page, 640, 480, visible_pixel},
                        {PngRegion::virtual_display, 320, 240, virtual_pixel}};
  for (const Case& c : cases) {
    const auto bytes = encode_png(c.region);
    ASSERT_GT(bytes.size(), 8u);
    // The 8-byte signature, the header chunk's length and type (4 bytes each) and the width and
    // height (4 bytes each) put the bit depth at byte 24 and the colour type at byte 25, where 3
    // means palette.
    EXPECT_EQ(bytes[24], 4) << "4-bit palette image";
    EXPECT_EQ(bytes[25], 3);
    unsigned width = 0, height = 0;
    const auto pixels = decode_png(bytes, width, height);
    ASSERT_EQ(width, c.width);
    ASSERT_EQ(height, c.height);
    for (unsigned y = 0; y < height; ++y)
      for (unsigned x = 0; x < width; ++x)
        ASSERT_EQ(pixels[y * width + x], colours[c.pixel(x, y)]) << x << "," << y;
  }
}

TEST(RgbaPng, KeepsEveryPixelWithItsAlphaAndRefusesAWrongSize) {
  // The blue pixel with alpha 0 and the pixel 1, 2, 3 with alpha 4 would lose their colours if the
  // encoder multiplied them by alpha or dropped what is invisible.
  const std::vector<std::uint8_t> rgba = {255, 0, 0, 255, 0,   255, 0,   128, 0, 0, 255, 0,
                                          1,   2, 3, 4,   250, 251, 252, 253, 9, 9, 9,   255};
  const auto bytes = encode_rgba_png(3, 2, rgba);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()));
  EXPECT_EQ(image.width, 3u);
  EXPECT_EQ(image.height, 2u);
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> decoded(rgba.size());
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, decoded.data(), 0, nullptr));
  EXPECT_EQ(decoded, rgba);
  // 3 x 3 pixels need 36 bytes and the buffer has 24. The empty picture's buffer does match its
  // size, yet it is refused too.
  EXPECT_TRUE(encode_rgba_png(3, 3, rgba).empty());
  EXPECT_TRUE(encode_rgba_png(0, 0, {}).empty());
}

}  // namespace
}  // namespace q47::test
