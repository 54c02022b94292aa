// Every code of every font against the metric tables, and the record format: reserved bytes
// zero, no bit right of the width or below the height.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "graphics/fonts.h"

namespace q47 {
namespace {

// One line of a metric table: 16 codes from `first`; entries "-" (no glyph), "w" (line height)
// or "w/h".
struct MetricLine {
  unsigned first;
  // Height of each glyph in the line whose entry gives no height of its own.
  unsigned height;
  const char* widths;
};

struct FontMetrics {
  const char* name;
  const FontBlock& block;
  std::vector<MetricLine> lines;
};

// The tables are built on the first call and shared afterwards. Each entry refers to its font's
// block and does not copy it.
const std::vector<FontMetrics>& all_metrics() {
  // Codes in rows that are left out, such as 0x10 in SYSTEM, must have width and height 0. In
  // SYSTEM's 0xA0 line, "8/9" at code 0xA6 overrides the line height of 7. An entry such as "0/14"
  // in LARGE is not the same as "-": the width is 0 but the record still holds height 14.
  static const std::vector<FontMetrics> metrics{
      {"SYSTEM",
       SYSTEM,
       {{0x00, 12, "- 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15"},
        {0x20, 12, "7 5 6 6 6 7 7 5 6 6 8 6 5 6 5 7"},
        {0x30, 12, "7 7 7 7 7 7 7 7 7 7 5 5 6 6 6 7"},
        {0x40, 12, "8 7 7 7 7 7 7 7 7 7 7 7 7 8 7 7"},
        {0x50, 12, "7 7 7 7 7 7 7 8 7 7 7 6 7 6 6 7"},
        {0x60, 12, "5 7 7 7 7 7 6 7 7 7 6 7 7 8 7 7"},
        {0x70, 12, "7 7 6 7 6 7 7 8 7 7 7 6 5 6 7 8"},
        {0xA0, 7, "- - - - - 7 8/9 - - - - - - 7 5 -"},
        {0xB0, 7, "7 7 7 7 7 7 7 7 7 7 - - - - - -"}}},
      {"SMALL",
       SMALL,
       {{0x00, 12, "- 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15"},
        {0x20, 12, "6 4 6 6 6 6 6 4 6 6 6 6 4 6 4 6"},
        {0x30, 12, "6 6 6 6 6 6 6 6 6 6 4 4 5 6 5 6"},
        {0x40, 12, "6 6 6 6 6 6 6 6 6 6 6 6 6 6 6 6"},
        {0x50, 12, "6 6 6 6 6 6 6 6 6 6 6 5 6 5 5 6"},
        {0x60, 12, "4 6 6 6 6 6 5 6 6 6 5 5 6 6 6 6"},
        {0x70, 12, "6 6 6 6 6 6 6 6 6 6 6 5 4 5 5 8"},
        {0x80, 12, "6 6 6 8 6 6 6 6 6 6 - 6 - - 6 6"},
        {0x90, 12, "6 6 6 - 6 6 6 6 6 - 6 6 - 6 6 7"},
        {0xA0, 12, "6 6 6 6 6 6 6 - 6 6 - - - 6/7 5/7 -"},
        {0xB0, 7, "6 6 6 6 6 6 6 6 6 6 - - - 8 - -"},
        {0xC0, 7, "- 6 6 6 6 6 6 6 6 6 6 6 6 6 6 6"},
        {0xD0, 7, "6 6 6 6 6 6 6 6 6 6 6 - - - 5 6"},
        {0xE0, 12, "- 6 - - - - - - - - - - - - - -"},
        {0xF0, 12, "12 12 - - - - - - - - - - - - 4/7 6/7"}}},
      {"LARGE",
       LARGE,
       {{0x00, 24, "- 2 4 6 8 10 12 14 16 16 16 16 16 16 16 16"},
        {0x20, 24, "14 10 12 12 16 16 16 10 12 12 12 12 10 12 10 14"},
        {0x30, 24, "13 13 13 13 13 13 13 13 13 13 10 10 12 12 12 14"},
        {0x40, 24, "- 13 13 13 13 13 13 13 13 13 13 13 13 13 13 13"},
        {0x50, 24, "13 13 13 13 13 13 13 13 13 13 13 12 14 12 12 14"},
        {0x60, 24, "10 14 14 14 14 14 12 14 14 14 12 14 14 16 14 14"},
        {0x70, 24, "14 14 12 14 12 14 14 16 14 14 14 12 10 12 14 9"},
        {0x80, 24, "14 15 14 16 - 14 14 14 14 14 - 14 - - - 14"},
        {0x90, 24, "14 14 14 - - 14 14 14 14 - - 14 - 14 14 16"},
        {0xA0, 24, "14 14 14 14 14 14 14 - 14 12 14/14 - 0/14 11/14 9/14 0/14"},
        {0xB0, 14, "11 11 11 11 11 11 11 11 11 11 - - 14 14 14 -"},
        {0xC0, 14, "- 11 - - - - - - - - - - - 11 - -"},
        {0xD0, 14, "- - - - - - 11 - 11 - 11 - - - - 13"}}},
      {"SYMBOL",
       SYMBOL,
       {{0x10, 20, "15/15 15/15 15/6 15/6 15/6 5/1 14 11 14 11 14 11 14 11 - -"},
        {0x20, 24, "16 16 12 16 16 16 - - - - - - - - - -"},
        {0x30, 24, "16 16 16 16 16 16 16 16 16 - - - - - - -"},
        {0xA0, 7, "6 6 6 6 6 6 6 6 6 6 6 6 6 6 6 6"},
        {0xB0, 7, "6 6 6 6 6 6 6 6 6 6 6 6 6 6 6 6"},
        {0xC0, 7, "6 6 6 6 6 6 6 6 6 6 6 6 6 6 6 6"},
        {0xD0, 7, "6 6 6 6 6 6 6 6 6 6 6 6 6 6 6 6"},
        {0xE0, 7, "6 6 6 6 6 6 6 6 6 6 6 6 6 6 6 6"},
        {0xF0, 7, "6 6 6 6 6 6 6 6 6 6 6 6 6 6 6 6"}}},
  };
  return metrics;
}

// Zero in both members is the expectation for a code without a glyph.
struct Expected {
  unsigned width = 0;
  unsigned height = 0;
};

// The 256 expected (width, height) pairs of one font; codes not listed have no glyph.
std::vector<Expected> expected_metrics(const FontMetrics& font) {
  std::vector<Expected> expected(256);
  for (const MetricLine& line : font.lines) {
    std::istringstream entries(line.widths);
    std::string entry;
    // The index moves on for "-" as well, because it stands for a code. Leaving one out of a line
    // would shift all the entries after it to the wrong codes.
    for (unsigned i = 0; entries >> entry; ++i) {
      // A line with more than 16 entries would run into the codes of the next line, so it is
      // reported here.
      EXPECT_LT(i, 16u) << font.name << " line " << line.first;
      if (entry == "-") continue;
      const std::size_t slash = entry.find('/');
      // Without a slash, find() gives npos and substr() takes the whole entry, so "7" is width 7
      // with the line's height. "15/6" is width 15 and height 6.
      expected[line.first + i] = {static_cast<unsigned>(std::stoi(entry.substr(0, slash))),
                                  slash == std::string::npos
                                      ? line.height
                                      : static_cast<unsigned>(std::stoi(entry.substr(slash + 1)))};
    }
  }
  return expected;
}

TEST(FontMetrics, EveryCodeOfEveryFontMatchesTheTablesAndKeepsInsideItsCell) {
  for (const FontMetrics& font : all_metrics()) {
    const std::vector<Expected> expected = expected_metrics(font);
    for (unsigned code = 0; code < 256; ++code) {
      SCOPED_TRACE(std::string(font.name) + " code " + std::to_string(code));
      const auto c = static_cast<std::uint8_t>(code);
      EXPECT_EQ(glyph_width(font.block, c), expected[code].width);
      EXPECT_EQ(glyph_height(font.block, c), expected[code].height);
      // Bytes 4 up to the start of the rows are the reserved ones; the four before them are not
      // checked here.
      for (unsigned byte = 4; byte < kGlyphRowsOffset; ++byte)
        EXPECT_EQ(font.block[code * kGlyphRecordBytes + byte], 0) << "reserved byte " << byte;
      const unsigned width = expected[code].width;
      // The leftmost column is the top bit of a row, so the shift leaves the bits right of the
      // glyph: width 7 gives 0x01FF, width 16 gives 0 and width 0 gives all 16 bits. A glyph of
      // width 0 must therefore have no ink at all.
      const auto outside_width = static_cast<std::uint16_t>(0xFFFFu >> width);
      for (unsigned row = 0; row < kGlyphRows; ++row) {
        const std::uint16_t bits = glyph_row(font.block, c, row);
        // Rows below the height must be blank over all 16 bits, not only right of the width. For a
        // code without a glyph, that covers every row.
        if (row >= expected[code].height)
          EXPECT_EQ(bits, 0) << "row " << row << " below";
        else
          EXPECT_EQ(bits & outside_width, 0) << "row " << row << " right of the width";
      }
    }
  }
}

// A glyph that should show something has ink; a spacer or blank cell has none.
TEST(FontMetrics, DrawnGlyphsHaveInkAndBlankCellsHaveNone) {
  struct Case {
    const FontBlock& font;
    unsigned first, last;
    bool ink;
  };
  // Both ends of a range are included. The ranges step round codes without a glyph, such as 0x40
  // in LARGE. A blank cell can still have a size: 0x15 in SYMBOL is 5 wide and 1 high but has no
  // ink.
  const Case cases[] = {
      {SYSTEM, 0x01, 0x0F, false}, {SYSTEM, 0x21, 0x7F, true},  {SYSTEM, 0xB0, 0xB9, true},
      {SMALL, 0x01, 0x0F, false},  {SMALL, 0x21, 0x7F, true},   {SMALL, 0xDE, 0xDF, false},
      {SMALL, 0xFE, 0xFF, false},  {SMALL, 0xC1, 0xDA, true},   {SMALL, 0xE1, 0xE1, true},
      {SMALL, 0xF0, 0xF1, true},   {LARGE, 0x01, 0x0F, false},  {LARGE, 0x21, 0x3F, true},
      {LARGE, 0x41, 0x7F, true},   {LARGE, 0xB0, 0xB9, true},   {LARGE, 0xDF, 0xDF, false},
      {SYMBOL, 0x10, 0x14, true},  {SYMBOL, 0x15, 0x15, false}, {SYMBOL, 0x16, 0x1D, true},
      {SYMBOL, 0x20, 0x25, true},  {SYMBOL, 0x30, 0x38, true},  {SYMBOL, 0xA1, 0xFF, true},
      {SYMBOL, 0xA0, 0xA0, false},
  };
  // The counter is wider than a byte on purpose: with last = 0xFF, an 8-bit counter would wrap to
  // 0 and the loop would never end.
  for (const Case& c : cases)
    for (unsigned code = c.first; code <= c.last; ++code) {
      bool ink = false;
      // One non-empty row is enough to count as ink, so this catches missing or stray glyphs but
      // not wrong shapes.
      for (unsigned row = 0; row < kGlyphRows; ++row)
        ink = ink || glyph_row(c.font, static_cast<std::uint8_t>(code), row) != 0;
      EXPECT_EQ(ink, c.ink) << "code " << code;
    }
}

}  // namespace
}  // namespace q47
