/*
 * Checks the 16-colour BMP screenshot byte by byte: header, palette, pixel placement, file name,
 * save notice and the capture of the live page. Most tests hand bmp_file() or write_bmp() a sparse
 * page that is black except where a test sets a pixel, so no graphics start-up is needed. Files
 * land in an in-memory fake, which can also be told to refuse a write. The last test goes through
 * the real drawing calls and depends on their order, since drawing reaches the screenshot only
 * after Refresh().
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <map>
#include <utility>

#include "core/screenshot.h"
#include "core/test_fakes.h"
#include "graphics/driver.h"
#include "graphics/graphapi.h"
#include "link/records.h"

namespace q47 {
namespace {

using Pixels = std::map<std::pair<int, int>, std::uint8_t>;

// A visible page that is black except for the given pixels; reads outside the captured
// rectangle are counted.
struct Page {
  // Looks up with find() so that reading never adds a pixel. A read outside x 12 to 339, y 116 to
  // 363 still gets an answer and is only counted, leaving the test to judge it.
  std::uint8_t operator()(std::uint16_t x, std::uint16_t y) {
    if (x < 12 || x > 339 || y < 116 || y > 363) ++reads_outside;
    const auto found = pixels.find({x, y});
    return found == pixels.end() ? 0 : found->second;
  }
  Pixels pixels;
  // The tests pass the page with std::ref, because a copy would keep this count to itself and the
  // test would read 0 whatever happened.
  int reads_outside = 0;
};

// 14 bytes of file header, 40 of info header and 16 palette entries of 4 bytes: 54 + 64 = 118.
constexpr std::size_t kPixelData = 118;

TEST(Screenshot, HeaderBytes) {
  const std::array<std::uint8_t, 54> expected = {
      'B',  'M',  0x56, 0x9F, 0,    0, 0,    0,    0, 0, 0x76, 0, 0, 0, 40, 0, 0,    0,
      0x48, 0x01, 0,    0,    0xF8, 0, 0,    0,    1, 0, 4,    0, 0, 0, 0,  0, 0xE0, 0x9E,
      0,    0,    0xC4, 0x0E, 0,    0, 0xC4, 0x0E, 0, 0, 0,    0, 0, 0, 0,  0, 0,    0};
  Page page;
  const BmpFile file = bmp_file(PALETTE, std::ref(page));
  // The rectangle is 328 by 248 pixels; at two pixels a byte a row takes 164 bytes, already a
  // multiple of 4, so 118 + 248 * 164 = 40790.
  EXPECT_EQ(kBmpFileBytes, 40790u);
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), file.begin()));
  EXPECT_EQ(BMPhdr, expected);
}

TEST(Screenshot, PaletteIsBlueGreenRedZeroTimesFour) {
  const std::array<std::uint32_t, 16> expected = {0x00000000, 0x80808000, 0xA0000000, 0xFC740000,
                                                  0x00A00000, 0x00FC0000, 0xA0A00000, 0xFCFC0000,
                                                  0x0000A000, 0x0000FC00, 0xA000A000, 0xFC00FC00,
                                                  0x00A0A000, 0x00FCFC00, 0xC0C0C000, 0xFCFCFC00};
  Page page;
  const BmpFile file = bmp_file(PALETTE, std::ref(page));
  for (std::size_t i = 0; i < 16; ++i) {
    const std::uint8_t* entry = &file[54 + 4 * i];
    // Packed first byte highest, so the expected values read in file order: blue, green, red,
    // zero. Full intensity 63 appears as 63 * 4 = 0xFC.
    const std::uint32_t bytes = std::uint32_t{entry[0]} << 24 | std::uint32_t{entry[1]} << 16 |
                                std::uint32_t{entry[2]} << 8 | entry[3];
    EXPECT_EQ(bytes, expected[i]) << "colour " << i;
  }
}

struct PixelCase {
  const char* what;
  int x, y;
  std::uint8_t colour;
  std::size_t row;  // file row, 0 = bottom line 363
  std::size_t byte;
  std::uint8_t expected;
};

// Row is 363 - y and byte is (x - 12) / 2, an even x taking the high nibble. For (335, 359) that
// gives row 4, byte 161, low nibble.
TEST(Screenshot, PixelsLandInTheirRowAndNibble) {
  const PixelCase cases[] = {
      {"top-left of the shown window", 16, 120, 9, 243, 2, 0x90},
      {"its right neighbour", 17, 120, 5, 243, 2, 0x05},
      {"top-left of the margin", 12, 116, 15, 247, 0, 0xF0},
      {"bottom-left of the margin", 12, 363, 3, 0, 0, 0x30},
      {"bottom-right of the margin", 339, 363, 14, 0, 163, 0x0E},
      {"bottom-right of the shown window", 335, 359, 7, 4, 161, 0x07},
  };
  for (const auto& c : cases) {
    Page page;
    page.pixels[{c.x, c.y}] = c.colour;
    const BmpFile file = bmp_file(PALETTE, std::ref(page));
    const std::size_t at = kPixelData + c.row * kBmpRowBytes + c.byte;
    EXPECT_EQ(file[at], c.expected) << c.what;
    // Black is colour 0, so exactly one nonzero byte shows that the pixel landed nowhere else.
    const auto nonzero =
        std::count_if(file.begin() + kPixelData, file.end(), [](std::uint8_t b) { return b != 0; });
    EXPECT_EQ(nonzero, 1) << c.what;
    EXPECT_EQ(page.reads_outside, 0) << c.what;
  }
}

TEST(Screenshot, PixelsOutsideTheRectangleAreNotTaken) {
  Page page;
  // One pixel just past each edge, and one well to the right.
  for (auto [x, y] : {std::pair{11, 200}, {340, 200}, {100, 115}, {100, 364}, {400, 200}}) {
    page.pixels[{x, y}] = 15;
  }
  const BmpFile file = bmp_file(PALETTE, std::ref(page));
  EXPECT_TRUE(
      std::all_of(file.begin() + kPixelData, file.end(), [](std::uint8_t b) { return b == 0; }));
}

TEST(Screenshot, FileNamedByModeAndAlwaysFullLength) {
  struct NameCase {
    std::uint8_t mode;
    const char* name;
  };
  for (const auto& c : {NameCase{0x1A, "SCR_1A.BMP"}, NameCase{0x00, "SCR_00.BMP"},
                        NameCase{0xFF, "SCR_FF.BMP"}, NameCase{0x0b, "SCR_0B.BMP"}}) {
    EXPECT_STREQ(bmp_file_name(c.mode).data(), c.name);
    FakeFiles files;
    Page page;
    write_bmp(files, c.mode, PALETTE, std::ref(page));
    ASSERT_EQ(files.files.size(), 1u);
    EXPECT_EQ(files.files.begin()->first, c.name);
    EXPECT_EQ(files.files.begin()->second.size(), 40790u);
  }
}

TEST(Screenshot, SaysWhetherTheFileWasSaved) {
  FakeFiles files;
  Page page;
  const FileNotice saved = write_bmp(files, 0x1F, PALETTE, std::ref(page));
  EXPECT_EQ(saved.text, "SCR_1F.BMP saved");
  EXPECT_FALSE(saved.failed);
  // Emptied so that the last check shows the refused write stored nothing.
  files.files.clear();
  files.write_error = "No space left on device";
  const FileNotice refused = write_bmp(files, 0x1F, PALETTE, std::ref(page));
  EXPECT_EQ(refused.text, "SCR_1F.BMP not saved: No space left on device");
  EXPECT_TRUE(refused.failed);
  EXPECT_TRUE(files.files.empty());
}

TEST(Screenshot, SaveBmpTakesTheVisiblePageAsLastRefreshed) {
  ASSERT_EQ(InitGraph(), 0);
  ClrScr(14);
  Refresh();
  Pixel(0, 0, 9);  // drawn, but not shown before the next Refresh
  DATA3.REZIM = 0x1A;
  FakeFiles files;
  SaveBMP(files);
  const auto& file = files.files["SCR_1A.BMP"];
  ASSERT_EQ(file.size(), kBmpFileBytes);
  const std::size_t top_row = kPixelData + 243 * kBmpRowBytes;
  EXPECT_EQ(file[top_row + 1], 0x00);  // margin (14, 120), (15, 120)
  EXPECT_EQ(file[top_row + 2], 0xEE);  // window (16, 120), (17, 120)
  Refresh();
  SaveBMP(files);
  // The mode is unchanged, so the second save replaces the first under the same name. Pixel (0, 0)
  // now shows as the high nibble 9, beside its neighbour's background 14.
  EXPECT_EQ(files.files["SCR_1A.BMP"][top_row + 2], 0x9E);
  CloseGraph();
}

}  // namespace
}  // namespace q47
