// Glyph and text drawing against a pixel-by-pixel model of the glyph record, and the measuring
// and font-selection edge cases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/fonts.h"
#include "graphics/text.h"
#include "graphics/vram.h"

namespace q47 {
namespace {

// Plane k holds bit k of the colour, so a pixel set in planes 0 and 3 only reads as 1 + 8 = 9. The
// bit number counts from the low end of the byte.
unsigned pixel_at(std::uint16_t offset, unsigned bit) {
  unsigned colour = 0;
  for (unsigned k = 0; k < 4; ++k) colour |= ((VMEM.plane[k][offset] >> bit) & 1u) << k;
  return colour;
}

// Colour index of pixel (x, y) of the virtual display, with the planes' 16-bit wrap.
unsigned pixel(std::uint32_t x, std::uint32_t y) {
  // The leftmost pixel of a byte is its highest bit: x = 10 is the third pixel of its byte and so
  // bit 5.
  return pixel_at(pixel_offset(kVirtualBase, x, y), 7 - x % 8);
}

// A colour pattern that differs between neighbouring pixels, so that any pixel written with a
// wrong colour, or not kept, shows.
unsigned pattern(std::uint32_t x, std::uint32_t y) { return (x * 7 + y * 3 + 5) % 16; }

// Writes one pixel at a time through a mask of a single bit, so neighbours in the same byte keep
// the colours already given to them; for x = 10 the mask is 0x20.
void paint_pattern(std::uint32_t x0, std::uint32_t y0, unsigned w, unsigned h) {
  for (std::uint32_t y = y0; y < y0 + h; ++y)
    for (std::uint32_t x = x0; x < x0 + w; ++x)
      solid_write(pixel_offset(kVirtualBase, x, y), static_cast<std::uint8_t>(0x80u >> x % 8),
                  pattern(x, y));
}

// Every glyph of every font, at every bit position, opaque and transparent: inside the cell
// each pixel takes the foreground where its bit is set and else the background or the old
// colour; the pixels around the cell keep theirs.
TEST(TextDrawing, EveryGlyphMatchesItsRecordPixelForPixel) {
  const FontBlock* fonts[] = {&SYSTEM, &SMALL, &LARGE, &SYMBOL};
  constexpr std::uint16_t kY = 30;
  // The margins make stray writes visible: 8 pixels are one full byte column on either side, and 2
  // rows lie above and below the largest cell.
  constexpr unsigned kMarginX = 8, kMarginY = 2;
  for (const FontBlock* font : fonts)
    for (unsigned code = 0; code < 256; ++code)
      for (std::uint16_t x = 40; x < 48; ++x)
        for (const std::int16_t background : {std::int16_t{-1}, std::int16_t{6}}) {
          const auto c = static_cast<std::uint8_t>(code);
          const unsigned w = glyph_width(*font, c), h = glyph_height(*font, c);
          // Repainted before each glyph, because the last one changed these pixels. The area spans
          // the largest cell and not the glyph's own, so the pixels to the right of and below a
          // smaller glyph are checked as well.
          paint_pattern(x - kMarginX, kY - kMarginY, kGlyphMaxWidth + 2 * kMarginX,
                        kGlyphRows + 2 * kMarginY);
          ASSERT_EQ(Char_(x, kY, c, *font, 9, background), x + w);
          for (unsigned y = kY - kMarginY; y < kY + kGlyphRows + kMarginY; ++y)
            for (unsigned px = x - kMarginX; px < x + kGlyphMaxWidth + kMarginX; ++px) {
              unsigned expected = pattern(px, y);
              // The cell is the glyph's own width and height. Outside it the pattern must remain,
              // even with an opaque background.
              const bool in_cell = px >= x && px < x + w && y >= kY && y < kY + h;
              if (in_cell && w > 0) {
                // Bit 15 of the row is the cell's first column, so px = x + 3 reads bit 12. The
                // shift is valid only inside the cell, where px - x lies between 0 and 15.
                const bool ink = (glyph_row(*font, c, y - kY) >> (15 - (px - x))) & 1u;
                if (ink)
                  expected = 9;
                else if (background >= 0)
                  expected = 6;
              }
              ASSERT_EQ(pixel(px, y), expected) << "code " << code << " x " << x << " background "
                                                << background << " at (" << px << ", " << y << ")";
            }
        }
}

TEST(TextDrawing, GlyphsWithoutCellDrawNothingAndAdvanceByTheirWidth) {
  struct Case {
    const char* what;
    const FontBlock& font;
    std::uint8_t code;
    std::uint16_t advance;
  };
  // Two kinds of code leave memory alone here: those of width 0, which do not move the position
  // either, and the spacer 03h, which moves it by 3 or 6 and has no ink to draw when the
  // background is transparent.
  const Case cases[] = {
      {"code 0 SYSTEM", SYSTEM, 0x00, 0},   {"code 0 SMALL", SMALL, 0x00, 0},
      {"code 0 LARGE", LARGE, 0x00, 0},     {"code 0 SYMBOL", SYMBOL, 0x00, 0},
      {"ACh LARGE", LARGE, 0xAC, 0},        {"spacer 03h SYSTEM", SYSTEM, 0x03, 3},
      {"spacer 03h LARGE", LARGE, 0x03, 6}, {"40h LARGE (no glyph)", LARGE, 0x40, 0},
  };
  paint_pattern(0, 0, 320, 60);
  // The comparison covers the planes as a whole, so a write far away from the text position is
  // caught too.
  const VideoMemory before = VMEM;
  for (const Case& c : cases) {
    EXPECT_EQ(Char_(100, 20, c.code, c.font, 9, -1), 100 + c.advance) << c.what;
    EXPECT_TRUE(VMEM.plane == before.plane) << c.what;
  }
  // Width 0 does not mean height 0: this code still reports 14 rows, which counts when a text's
  // height is measured.
  EXPECT_EQ(GetCharHeight_(0xAC, LARGE), 14);
}

// With a background the spacer's 3 x 12 cell is filled, x 101 to 103 and y 20 to 31. The zeros
// expected around it rely on blank video memory when the test starts.
TEST(TextDrawing, OpaqueSpacerPaintsItsCellInTheBackground) {
  EXPECT_EQ(Char_(101, 20, 0x03, SYSTEM, 9, 4), 104);
  for (unsigned y = 18; y < 34; ++y)
    for (unsigned x = 96; x < 110; ++x)
      EXPECT_EQ(pixel(x, y), (x >= 101 && x < 104 && y >= 20 && y < 32) ? 4u : 0u)
          << x << ", " << y;
}

// Byte columns of the virtual display that a drawing changed, in row 20.
std::vector<unsigned> changed_columns() {
  // Reading planes 0 and 1 is enough for colours 1 and 2, which the caller draws with; a colour
  // such as 4, found in plane 2 only, would not be seen.
  std::vector<unsigned> columns;
  for (unsigned byte = 0; byte < kRowBytes; ++byte)
    if (VMEM.plane[0][pixel_offset(kVirtualBase, 8 * byte, 20)] != 0 ||
        VMEM.plane[1][pixel_offset(kVirtualBase, 8 * byte, 20)] != 0)
      columns.push_back(byte);
  return columns;
}

TEST(TextDrawing, SixteenWideGlyphTouchesThreeByteColumnsOnlyWhenUnaligned) {
  // Opaque colours 1 and 2 mark every pixel of the cell.
  ASSERT_EQ(glyph_width(LARGE, '$'), 16);
  // From x = 81 the cell ends at x = 96, the first pixel of byte 12; from x = 80 it ends at 95,
  // still in byte 11.
  Char_(81, 20, '$', LARGE, 1, 2);
  EXPECT_EQ(changed_columns(), (std::vector<unsigned>{10, 11, 12}));
  VMEM = {};
  Char_(80, 20, '$', LARGE, 1, 2);
  EXPECT_EQ(changed_columns(), (std::vector<unsigned>{10, 11}));
}

TEST(TextDrawing, PositionsAtTheEdgesOfTheAddressRangeWrapInsideThePlanes) {
  struct Case {
    std::uint16_t x, y;
  };
  // Beyond the virtual display, each pixel lands where the 16-bit offset wraps to.
  const Case cases[] = {{65535, 255}, {65535, 65535}, {65529, 318}, {0, 320}, {639, 255}};
  for (const Case& c : cases) {
    VMEM = {};
    // The returned position wraps at 16 bits as well: 65535 + 16 gives 15.
    EXPECT_EQ(Char_(c.x, c.y, 0x20, SYMBOL, 15, 3), static_cast<std::uint16_t>(c.x + 16));
    for (unsigned i = 0; i < 24; ++i)
      for (unsigned j = 0; j < 16; ++j) {
        const bool ink = (glyph_row(SYMBOL, 0x20, i) >> (15 - j)) & 1u;
        // The sums are made in 32 bits so that x = 65535 + 1 stays 65536, the next byte along the
        // row. In 16 bits it would become 0 and name the start of the row; only the plane offset
        // may wrap.
        ASSERT_EQ(pixel(std::uint32_t{c.x} + j, std::uint32_t{c.y} + i), ink ? 15u : 3u)
            << c.x << ", " << c.y << " row " << i << " column " << j;
      }
  }
  VMEM = {};
  // 65530 + 26 = 65556, which comes back as 20.
  EXPECT_EQ(Text(65530, 255, "AB", 2, 5), static_cast<std::uint16_t>(65530 + 26));
}

TEST(TextMeasure, WidthsAndHeightsOfStrings) {
  struct Case {
    std::string text;
    const FontBlock& font;
    std::uint16_t width, height;
  };
  // A text's width is the sum of the advances less 1 for the gap after the last glyph: "GO", the
  // spacer and "TO" give 4 * 7 + 3 - 1 = 30. A sum of 0 stays 0 and does not go below it. The
  // height is that of the tallest glyph, so compact digits alone give 7, and with letters 12.
  const Case cases[] = {
      {"", SYSTEM, 0, 0},
      {"A", SYSTEM, 6, 12},
      {"GO\x03TO", SYSTEM, 30, 12},
      {"\x03", LARGE, 5, 24},
      {"X=\xB1\xB2\xAE\xB5", SMALL, 6 + 6 + 6 + 6 + 5 + 6 - 1, 12},  // letters and compact digits
      {"\xB1\xB2\xAE\xB5", SMALL, 6 + 6 + 5 + 6 - 1, 7},
      {"\xAC\xAF", LARGE, 0, 14},  // glyphs of width 0 still have a height
      {"\x40", LARGE, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetTextWidth_(c.text.c_str(), c.font), c.width) << c.text;
    EXPECT_EQ(GetTextHeight_(c.text.c_str(), c.font), c.height) << c.text;
  }
}

TEST(TextDrawing, TextSetsGlyphsEdgeToEdgeAndReturnsTheEndPosition) {
  // The end position keeps the last glyph's gap, 10 + 7 + 7 = 24, so the next text can start right
  // there; the measured width of "AB" would be one less than the 14 columns advanced.
  EXPECT_EQ(Text_(10, 40, "AB", SYSTEM, 9, -1), 24);
  EXPECT_EQ(Text_(10, 40, "", SYSTEM, 9, -1), 10);
  EXPECT_EQ(Text(10, 40, "AB", 0, 9), 24);
  EXPECT_EQ(Char(10, 40, 'A', 0, 9), 17);
  // The same pixels as two single glyphs.
  const VideoMemory text = VMEM;
  VMEM = {};
  Char_(10, 40, 'A', SYSTEM, 9, -1);
  Char_(17, 40, 'B', SYSTEM, 9, -1);
  EXPECT_TRUE(VMEM.plane == text.plane);
}

TEST(TextDrawing, OnlyTheFirst256CodesOfAStringCount) {
  const std::string long_text(300, 'A');
  const std::string first_256(256, 'A');
  EXPECT_EQ(GetTextWidth_(long_text.c_str(), SYSTEM), 256 * 7 - 1);
  EXPECT_EQ(GetTextHeight_((std::string(256, '\x03') + "A").c_str(), SYSTEM), 12);
  // The 256 codes that count are 7 rows high, so the 'A' in place 257 would raise the result to 12
  // if it were looked at.
  EXPECT_EQ(GetTextHeight_((std::string(256, '\xB0') + "A").c_str(), SYSTEM), 7);
  EXPECT_EQ(Text_(0, 0, long_text.c_str(), SYSTEM, 9, -1), 256 * 7);
  const VideoMemory drawn = VMEM;
  VMEM = {};
  Text_(0, 0, first_256.c_str(), SYSTEM, 9, -1);
  EXPECT_TRUE(VMEM.plane == drawn.plane);
}

TEST(TextDrawing, FontNumbersSelectTheirBlocksAndAnyOtherMeansSystem) {
  struct Case {
    std::int8_t number;
    const FontBlock& font;
  };
  const Case cases[] = {{0, SYSTEM}, {1, SMALL},   {2, LARGE},    {3, SYMBOL},
                        {4, SYSTEM}, {-1, SYSTEM}, {127, SYSTEM}, {-128, SYSTEM}};
  for (const Case& c : cases) {
    // The addresses are compared, so the number must lead to the very same block and not to an
    // equal copy.
    EXPECT_EQ(&font_block(c.number), &c.font) << int{c.number};
    EXPECT_EQ(GetCharWidth('M', c.number), GetCharWidth_('M', c.font));
    EXPECT_EQ(GetCharHeight(0xB0, c.number), GetCharHeight_(0xB0, c.font));
    EXPECT_EQ(GetTextWidth("MW", c.number), GetTextWidth_("MW", c.font));
    EXPECT_EQ(GetTextHeight("M\xB0", c.number), GetTextHeight_("M\xB0", c.font));
    // Memory is cleared before each of the two drawings, so that the second one is not hidden by
    // pixels left from the first.
    VMEM = {};
    Text(20, 30, "Mg", c.number, 12);
    const VideoMemory by_number = VMEM;
    VMEM = {};
    Text_(20, 30, "Mg", c.font, 12, -1);
    EXPECT_TRUE(VMEM.plane == by_number.plane) << int{c.number};
  }
}

TEST(TextDrawing, InterfaceDrawsTransparentlyWithTheLowFourBitsOfTheColour) {
  paint_pattern(0, 0, 64, 40);
  Char(8, 10, 'H', 0, -1);  // -1 draws colour 15
  // The loops cover the cell of 'H', 7 columns by 12 rows. Where it has no ink the pattern must
  // show through, since Char takes no background.
  for (unsigned y = 10; y < 22; ++y)
    for (unsigned x = 8; x < 15; ++x) {
      const bool ink = (glyph_row(SYSTEM, 'H', y - 10) >> (15 - (x - 8))) & 1u;
      EXPECT_EQ(pixel(x, y), ink ? 15u : pattern(x, y)) << x << ", " << y;
    }
}

}  // namespace
}  // namespace q47
