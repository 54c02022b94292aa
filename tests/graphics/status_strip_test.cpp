// The status strip's place below the picture and its pixels.
#include "graphics/status_strip.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/fonts.h"

namespace q47 {
namespace {

TEST(StatusStrip, LayoutInTheMarginBelowThePictureAtMostAtItsScale) {
  struct Case {
    const char* what;
    int width, height;
    ScaleMode mode;
    // The expected top is written as the picture's bottom edge plus half of the space left over.
    // At 800 x 480 whole, the picture ends at row 376, 104 rows remain, the strip takes 40, and
    // (104 - 40) / 2 = 32 rows lie above it.
    int scale, top, strip_height;  // scale 0: no strip
  };
  // The strip is 40 rows high per scale step, and two limits set the step: the margin's height and
  // the picture's whole multiple. At 1024 x 768 the 167 rows would hold scale 4, but the picture's
  // multiple is 1. At 1280 x 664 the picture is at 2, but 60 rows hold only scale 1. Fewer than 40
  // rows give no strip.
  const Case cases[] = {
      {"800 x 480, whole", 800, 480, ScaleMode::kWhole, 1, 376 + 32, 40},
      {"800 x 480, fitted", 800, 480, ScaleMode::kFit, 1, 410 + 15, 40},
      {"1024 x 768, fitted: the whole multiple is 1", 1024, 768, ScaleMode::kFit, 1, 601 + 63, 40},
      {"1280 x 1024, whole", 1280, 1024, ScaleMode::kWhole, 2, 784 + 80, 80},
      {"1920 x 1080, exactly room at scale 3", 1920, 1080, ScaleMode::kFit, 3, 948 + 6, 120},
      {"the band's own window", 1280, 544, ScaleMode::kWhole, 0, 0, 0},
      {"a margin of 15 rows", 680, 302, ScaleMode::kWhole, 0, 0, 0},
      {"a margin that takes scale 1 only", 1280, 544 + 2 * 60, ScaleMode::kWhole, 1, 604 + 10, 40},
      {"a window smaller than the band", 600, 200, ScaleMode::kWhole, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const Viewport v = fit_viewport(c.width, c.height, kDrawnBand, c.mode);
    const StripLayout layout = strip_layout(c.width, c.height, v);
    EXPECT_EQ(layout.scale, c.scale) << c.what;
    // Without a strip only the scale counts; the zeros in the table for top and height are not
    // compared.
    if (layout.empty()) continue;
    EXPECT_EQ(layout.place.x, 0) << c.what;
    EXPECT_EQ(layout.place.width, c.width) << c.what;
    EXPECT_EQ(layout.place.y, c.top) << c.what;
    EXPECT_EQ(layout.place.height, c.strip_height) << c.what;
    EXPECT_GT(layout.place.y, v.top + v.height) << c.what << ": never on the picture";
    EXPECT_LE(layout.place.y + layout.place.height, c.height) << c.what;
  }
}

// The ink of text drawn at scale 1 as rows of '#' and '.', for comparing with the glyphs.
std::vector<std::string> ink(const std::vector<std::uint32_t>& pixels, int width, int top,
                             int rows) {
  // Whatever is not opaque black counts as ink here, so the tone of a line plays no part in this
  // comparison.
  std::vector<std::string> art;
  for (int y = top; y < top + rows; ++y) {
    std::string row;
    for (int x = 0; x < width; ++x)
      row += pixels[static_cast<std::size_t>(y) * width + x] != 0xFF000000 ? '#' : '.';
    art.push_back(row);
  }
  return art;
}

// Gives a glyph in the same form as ink() does, so that rows can be compared as strings. Bit 15 of
// a glyph row is its leftmost column, hence the mask 0x8000 shifted right by the column.
std::vector<std::string> glyph_art(std::uint8_t code) {
  std::vector<std::string> art;
  for (unsigned row = 0; row < 12; ++row) {
    std::string line;
    for (unsigned column = 0; column < glyph_width(SMALL, code); ++column)
      line += glyph_row(SMALL, code, row) & (0x8000 >> column) ? '#' : '.';
    art.push_back(line);
  }
  return art;
}

TEST(StatusStrip, DrawsTheLinesCentredInTheSmallFont) {
  // "Ž→": a Czech letter, then a character the font lacks; each 6 columns wide.
  const StripLines lines{{{"Ž→", StripTone::kPlain}, {}, {"\xff", StripTone::kGood}}};
  const int width = 20, height = 40;
  // The filler is neither black nor one of the tones, so a pixel that draw_strip leaves unwritten
  // counts as ink and as a wrong colour.
  std::vector<std::uint32_t> pixels(width * height, 0x12345678);
  draw_strip(lines, 1, {pixels.data(), width, width, height});
  const auto first = ink(pixels, width, 0, 12);
  // 0x92 is the font's code for Ž.
  const auto expected_z = glyph_art(0x92), expected_unknown = glyph_art('?');
  for (int row = 0; row < 12; ++row) {
    EXPECT_EQ(first[row].substr(0, 4), "....") << row;  // (20 - 12) / 2 columns of margin
    EXPECT_EQ(first[row].substr(4, 6), expected_z[row]) << row;
    EXPECT_EQ(first[row].substr(10, 6), expected_unknown[row]) << row;
  }
  // Rows 12 to 27 lie between the first and the third line. The second line is empty, so they must
  // be black, and the third line keeps its place at row 28 all the same.
  const auto middle = ink(pixels, width, 12, 16);
  for (const std::string& row : middle) EXPECT_EQ(row, std::string(width, '.'));
  const auto third = ink(pixels, width, 28, 12);
  // A single glyph 6 columns wide starts at (20 - 6) / 2 = 7.
  for (int row = 0; row < 12; ++row)
    EXPECT_EQ(third[row].substr(7, 6), expected_unknown[row]) << row;
  int wrong_colour = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // This pass checks what ink() ignores: ink above row 28 must have the plain tone and ink
      // from there on the good one.
      const std::uint32_t pixel = pixels[static_cast<std::size_t>(y) * width + x];
      wrong_colour += pixel != 0xFF000000 && pixel != (y < 28 ? 0xFFE0E0E0 : 0xFF55FF55);
    }
  EXPECT_EQ(wrong_colour, 0) << "each line in its tone, on black";
}

// At the narrowest window the band's scale rules give a strip (800 px at scale 1: 800 of the
// font's columns, most glyphs 6 wide, "." 4), a line too wide for it keeps the link's state at
// its end in view: the device's path gives way in its middle, and only where that is not
// enough does the edge cut the end.
TEST(StatusStrip, ALongLineShortensTheDevicePathInItsMiddleFirst) {
  const Viewport viewport = fit_viewport(800, 480, kDrawnBand, ScaleMode::kWhole);
  const StripLayout layout = strip_layout(800, 480, viewport);
  ASSERT_EQ(layout.scale, 1);
  ASSERT_EQ(layout.place.width, 800);
  const std::string by_id = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10KZP9X-if00-port0";
  const std::string czech =
      "/dev/serial/by-id/usb-Převodník_řídicí_jednotky_brusky_číslo_3-if00-port0";
  const std::string missing =
      "cannot open: No such file or directory; connect the device or name another one in "
      "Q47_COM1 or Q47_COM2";
  struct Case {
    const char* what;
    std::string name, device, state;  // the line: "NAME   DEVICE   STATE", the device giving way
    std::string drawn;
    bool shortenable = true;
  };
  // The ellipsis costs 12 columns, three dots of 4. At 806 columns, taking out two characters
  // would save nothing, while three save 18 - 12 = 6 and reach exactly 800.
  const Case cases[] = {
      {"a short line, as it is", "Bruska 3", "/dev/ttyUSB0", "connected",
       "Bruska 3   /dev/ttyUSB0   connected"},
      {"a long path in a line that fits, as it is", "Bruska 3", by_id, "no data for 12 s",
       "Bruska 3   " + by_id + "   no data for 12 s"},
      {"exactly 800 columns, as it is", "Bruska 3 v hale B, linka 4, stroj 175", by_id,
       "cannot open: Permission denied",
       "Bruska 3 v hale B, linka 4, stroj 175   " + by_id + "   cannot open: Permission denied"},
      {"806 columns: three characters of the path's middle give way to the ellipsis",
       "Bruska 3 v hale B, linka 4, stroj 1755", by_id, "cannot open: Permission denied",
       "Bruska 3 v hale B, linka 4, stroj 1755   /dev/serial/by-id/usb-FTDI_FT2..._USB_UART_"
       "A10KZP9X-if00-port0   cannot open: Permission denied"},
      {"the device missing: the whole problem in view", "Bruska 3", by_id, missing,
       "Bruska 3   /dev/ser...00-port0   " + missing},
      {"Czech letters in the path count as one character each", "Bruska 3", czech,
       "cannot open: Permission denied; add the user to the dialout group",
       "Bruska 3   /dev/serial/by-id/usb-Převo..._brusky_číslo_3-if00-port0   cannot open: "
       "Permission denied; add the user to the dialout group"},
      {"the ellipsis alone is not enough: the edge cuts the end",
       "Brusírna 3, hala B, linka 4, stroj 17", by_id, missing,
       "Brusírna 3, hala B, linka 4, stroj 17   ...   " + missing},
      {"nothing to give way: the edge cuts the end", "Bruska 3", by_id, missing,
       "Bruska 3   " + by_id + "   " + missing, false},
  };
  for (const Case& c : cases) {
    // The three spaces on either side of the device belong to the line but not to the part that
    // may give way, so they remain even where the path shrinks to the bare ellipsis.
    StripLine line{c.name + "   " + c.device + "   " + c.state, StripTone::kWarning};
    // The range is a start and a length in bytes of the UTF-8 text, not in letters: size() counts
    // a letter such as ř as two. The start skips the name and its three spaces. Without a range
    // the line comes back uncut, even when it is too wide.
    if (c.shortenable) line.shortenable = {c.name.size() + 3, c.device.size()};
    // The width is given in columns of the font, so the pixels are divided by the scale.
    const std::string drawn = fitted_text(line, layout.place.width / layout.scale);
    EXPECT_EQ(drawn, c.drawn) << c.what;
    // The strip draws the line as its fitted text: the same pixels as that text given whole.
    const int width = layout.place.width, height = layout.place.height;
    std::vector<std::uint32_t> shown(static_cast<std::size_t>(width) * height);
    std::vector<std::uint32_t> expected(shown.size());
    const StripLines lines{{line, {}, {}}};
    const StripLines plain{{{c.drawn, StripTone::kWarning}, {}, {}}};
    draw_strip(lines, layout.scale, {shown.data(), width, width, height});
    draw_strip(plain, layout.scale, {expected.data(), width, width, height});
    EXPECT_TRUE(shown == expected) << c.what;
  }
}

TEST(StatusStrip, DrawsAtItsScaleAndOnlyAgainWhenSomethingChanged) {
  StripPicture picture;
  const StripLayout layout{{0, 500, 100, 80}, 2};
  StripLines lines{{{"A", StripTone::kPlain}, {}, {}}};
  // The result tells whether the picture was drawn anew, which the first call with a strip must
  // do.
  EXPECT_TRUE(picture.update(lines, layout));
  ASSERT_EQ(picture.pixels().size(), 100u * 80u);
  // Each ink pixel of "A" is a 2 x 2 square at ((100 - 12) / 2 + 2 * column, 2 * row).
  const auto a = glyph_art('A');
  int wrong = 0;
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 12; ++x)
      wrong += (picture.pixels()[static_cast<std::size_t>(y) * 100 + 44 + x] != 0xFF000000) !=
               (a[y / 2][x / 2] == '#');
  EXPECT_EQ(wrong, 0);
  // The same lines in the same layout need no drawing.
  EXPECT_FALSE(picture.update(lines, layout));
  // A change in any one line is enough, here in the second, which was empty before.
  lines[1].text = "B";
  EXPECT_TRUE(picture.update(lines, layout));
  // Only the place moves, from row 500 to row 400; the size and the lines stay, yet this counts as
  // a change.
  EXPECT_TRUE(picture.update(lines, StripLayout{{0, 400, 100, 80}, 2}));
  // An empty layout draws nothing and so returns false, but it still drops the old pixels: a
  // caller cannot take false to mean that the earlier picture is still there.
  EXPECT_FALSE(picture.update(lines, StripLayout{}));
  EXPECT_TRUE(picture.pixels().empty());
}

}  // namespace
}  // namespace q47
