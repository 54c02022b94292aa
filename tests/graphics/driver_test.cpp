/*
 * Draws with the driver's line, fill and pixel calls and compares the pixels that end up lit with
 * sets worked out independently. Drawing goes to the virtual page inside the global VMEM, and
 * lit_virtual_pixels() reads it back as a set of points. Because VMEM outlives a single draw, the
 * loops that compare whole sets call reset_terminal_state() before each draw. Expected sets come
 * from spans or rectangles with inclusive ends. Further tests look at single bytes and pixels, at
 * the split between the visible and the virtual page, and at addresses that wrap at 16 bits.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/terminal_state.h"
#include "graphics/driver.h"
#include "graphics/test_support.h"

namespace q47::test {
namespace {

// A straight piece of a line: along a row (row, first column, last column) or, for steep
// lines, along a column (column, first row, last row); ends in either order.
struct Span {
  unsigned fixed, from, to;
};

// Both ends of a span are included and may come in either order. With `columns` set, {4, 2, 9}
// means x = 4, rows 2 to 9; without it, the same numbers mean row 4, columns 2 to 9.
PointSet points_of(const std::vector<Span>& spans, bool columns) {
  PointSet points;
  for (const Span& span : spans)
    for (unsigned v = std::min(span.from, span.to); v <= std::max(span.from, span.to); ++v)
      points.insert(columns ? Point{span.fixed, v} : Point{v, span.fixed});
  return points;
}

struct LineCase {
  const char* name;
  unsigned xs, ys, xe, ye;
  std::vector<Span> spans;
  // Applies to all spans of the case; set for lines that are taller than wide.
  bool columns;
};

// The spans spell out how the pixels are shared among the rows: (0,0)-(10,3) has 11 pixels in 4
// rows, in runs of 2, 4, 3 and 2. The steep case (0,0)-(3,10) has the same spans with the axes
// exchanged.
const std::vector<LineCase> kLineCases = {
    {"LINEA point", 5, 5, 5, 5, {{5, 5, 5}}, false},
    {"LINEA horizontal", 3, 5, 10, 5, {{5, 3, 10}}, false},
    {"LINEB vertical", 4, 2, 4, 9, {{4, 2, 9}}, true},
    {"LINEC diagonal down", 2, 3, 5, 6, {{3, 2, 2}, {4, 3, 3}, {5, 4, 4}, {6, 5, 5}}, false},
    {"LINEF diagonal up", 2, 6, 5, 3, {{6, 2, 2}, {5, 3, 3}, {4, 4, 4}, {3, 5, 5}}, false},
    {"LINED (0,0)-(10,3)", 0, 0, 10, 3, {{0, 0, 1}, {1, 2, 5}, {2, 6, 8}, {3, 9, 10}}, false},
    {"LINED (0,0)-(9,2)", 0, 0, 9, 2, {{0, 0, 2}, {1, 3, 7}, {2, 8, 9}}, false},
    {"LINEG (0,10)-(10,7)", 0, 10, 10, 7, {{10, 0, 1}, {9, 2, 5}, {8, 6, 8}, {7, 9, 10}}, false},
    {"LINEE (0,0)-(3,10)", 0, 0, 3, 10, {{0, 0, 1}, {1, 2, 5}, {2, 6, 8}, {3, 9, 10}}, true},
    {"LINEH (0,10)-(3,0)", 0, 10, 3, 0, {{0, 10, 9}, {1, 8, 5}, {2, 4, 2}, {3, 1, 0}}, true},
};

TEST(DriverTest, LinesFollowTheRunSliceInBothDirections) {
  for (const LineCase& c : kLineCases)
    for (const unsigned dx : {0u, 13u})  // byte-aligned and not
      for (const bool reversed : {false, true}) {
        reset_terminal_state();
        // Swapping the two ends must not change the result, so the expected set below is the same
        // for both directions.
        const auto [xs, ys, xe, ye] =
            reversed ? std::array{c.xe, c.ye, c.xs, c.ys} : std::array{c.xs, c.ys, c.xe, c.ye};
        // The shift of 13 is 5 more than a whole byte, so the same shape starts at another bit
        // position: x = 5 moves from bit position 5 of byte 0 to position 2 of byte 2.
        Line_(static_cast<std::uint16_t>(xs + dx), static_cast<std::uint16_t>(ys + 40),
              static_cast<std::uint16_t>(xe + dx), static_cast<std::uint16_t>(ye + 40), 9);
        EXPECT_EQ(lit_virtual_pixels(), shifted(points_of(c.spans, c.columns), dx, 40))
            << c.name << (reversed ? " reversed" : "") << " shifted by " << dx;
      }
}

// Lines from a few starts to every point of a 20 x 20 grid: one pixel per value of the major
// coordinate, both ends included, the same pixels whichever end comes first.
TEST(DriverTest, EveryLineHasOnePixelPerMajorStepAndBothEnds) {
  for (const unsigned xs : {0u, 3u, 9u})
    for (const unsigned ys : {0u, 7u, 19u})
      for (unsigned xe = 0; xe < 20; ++xe)
        for (unsigned ye = 0; ye < 20; ++ye) {
          reset_terminal_state();
          Line_(static_cast<std::uint16_t>(xs), static_cast<std::uint16_t>(ys),
                static_cast<std::uint16_t>(xe), static_cast<std::uint16_t>(ye), 15);
          const PointSet forward = lit_virtual_pixels();
          reset_terminal_state();
          Line_(static_cast<std::uint16_t>(xe), static_cast<std::uint16_t>(ye),
                static_cast<std::uint16_t>(xs), static_cast<std::uint16_t>(ys), 15);
          const PointSet backward = lit_virtual_pixels();
          std::string where = "(";
          where += std::to_string(xs) + "," + std::to_string(ys) + ")-(" + std::to_string(xe) +
                   "," + std::to_string(ye) + ")";
          // The coordinates are unsigned, so the smaller is taken from the larger; a plain
          // difference would wrap for lines running left or up.
          const unsigned dx = xe > xs ? xe - xs : xs - xe, dy = ye > ys ? ye - ys : ys - ye;
          const bool steep = dy > dx;
          ASSERT_EQ(forward, backward) << where;
          // The longer side decides the count: (0,0)-(19,7) must light 20 pixels.
          ASSERT_EQ(forward.size(), std::max(dx, dy) + 1) << where;
          ASSERT_TRUE(forward.contains({xs, ys}) && forward.contains({xe, ye})) << where;
          // The count alone would also accept two pixels in one column and none in the next. As
          // many distinct major coordinates as pixels means one pixel for each.
          std::set<unsigned> majors;
          for (const auto& [x, y] : forward) majors.insert(steep ? y : x);
          ASSERT_EQ(majors.size(), forward.size()) << where;
        }
}

struct RunCase {
  unsigned xs, xe;
  std::vector<std::uint8_t> bytes;  // plane 0 from byte min(xs, xe) / 8 on
};

TEST(DriverTest, HorizontalLinesWriteByteRuns) {
  // The leftmost pixel is the top bit of its byte. Columns 3 to 10 fill the last five bits of byte
  // 0 (0x1F) and the first three of byte 1 (0xE0). The closing 0x00 in each case checks that the
  // run does not spill into the next byte.
  const RunCase cases[] = {
      {5, 5, {0x04, 0x00}},        {3, 10, {0x1F, 0xE0, 0x00}},
      {10, 3, {0x1F, 0xE0, 0x00}}, {6, 17, {0x03, 0xFF, 0xC0, 0x00}},
      {0, 7, {0xFF, 0x00}},        {8, 23, {0xFF, 0xFF, 0x00}},
      {7, 8, {0x01, 0x80, 0x00}},  {1, 30, {0x7F, 0xFF, 0xFF, 0xFE, 0x00}},
  };
  for (const RunCase& c : cases) {
    reset_terminal_state();
    // Colour 1 sets bits in plane 0 alone, so that plane shows the whole run.
    HLine_(static_cast<std::uint16_t>(c.xs), static_cast<std::uint16_t>(c.xe), 7, 1);
    const std::uint16_t first = pixel_offset(kVirtualBase, std::min(c.xs, c.xe), 7);
    for (unsigned i = 0; i < c.bytes.size(); ++i)
      EXPECT_EQ(VMEM.plane[0][first + i], c.bytes[i]) << c.xs << ".." << c.xe << " byte " << i;
    // The byte before the run must stay clear too; for runs that start in byte 0 it is the last
    // byte of row 6.
    EXPECT_EQ(VMEM.plane[0][first - 1], 0);
    EXPECT_EQ(lit_virtual_pixels().size(), (c.xs > c.xe ? c.xs - c.xe : c.xe - c.xs) + 1);
  }
}

TEST(DriverTest, VerticalLineInEitherOrder) {
  VLine_(21, 9, 2, 5);
  EXPECT_EQ(lit_virtual_pixels(), points_of({{21, 2, 9}}, true));
}

struct DotCase {
  const char* name;
  bool vertical;
  unsigned from, to, mask;
  std::vector<unsigned> set;  // rows (vertical) or columns (horizontal)
};

TEST(DriverTest, DottedLinesSelectByAbsoluteParity) {
  // The mask has opposite senses in the two calls. DVLine_ lights rows whose lowest bit differs
  // from the mask, DHLine_ lights columns whose lowest bit equals it. Parity counts from
  // coordinate 0, not from the line's start, so 19..5 with mask 0 begins at column 18.
  const DotCase cases[] = {
      {"DVLine_ 3..8 mask 1", true, 3, 8, 1, {4, 6, 8}},
      {"DVLine_ 8..3 mask 0", true, 8, 3, 0, {3, 5, 7}},
      {"DVLine_ 0..9 mask 1", true, 0, 9, 1, {0, 2, 4, 6, 8}},
      {"DVLine_ 5..5 mask 1", true, 5, 5, 1, {}},
      {"DVLine_ 5..5 mask 0", true, 5, 5, 0, {5}},
      {"DHLine_ 0..7 mask 0", false, 0, 7, 0, {0, 2, 4, 6}},
      {"DHLine_ 0..7 mask 1", false, 0, 7, 1, {1, 3, 5, 7}},
      {"DHLine_ 0..9 mask 1", false, 0, 9, 1, {1, 3, 5, 7, 9}},
      {"DHLine_ 19..5 mask 0", false, 19, 5, 0, {6, 8, 10, 12, 14, 16, 18}},
  };
  for (const DotCase& c : cases) {
    reset_terminal_state();
    PointSet expected;
    const auto from = static_cast<std::uint16_t>(c.from), to = static_cast<std::uint16_t>(c.to);
    const auto mask = static_cast<std::uint16_t>(c.mask);
    if (c.vertical) {
      DVLine_(30, from, to, mask, 12);
      for (unsigned y : c.set) expected.insert({30, y});
    } else {
      DHLine_(from, to, 30, mask, 12);
      for (unsigned x : c.set) expected.insert({x, 30});
    }
    EXPECT_EQ(lit_virtual_pixels(), expected) << c.name;
  }
}

// The corners must already be in order; with left > right or top > bottom the set is empty.
// Callers sort them with min and max first.
PointSet rectangle(unsigned left, unsigned top, unsigned right, unsigned bottom) {
  PointSet points;
  for (unsigned y = top; y <= bottom; ++y)
    for (unsigned x = left; x <= right; ++x) points.insert({x, y});
  return points;
}

TEST(DriverTest, FillsInEitherCornerOrder) {
  struct Case {
    unsigned left, top, right, bottom;
  };
  // Covers a single pixel, the four corner orders of one rectangle, exactly one byte (8 to 15), a
  // fill across a byte border (6 to 9) and one inside a byte (1 to 6).
  const Case cases[] = {{5, 7, 5, 7},  {20, 9, 3, 2}, {3, 2, 20, 9}, {3, 9, 20, 2},
                        {20, 2, 3, 9}, {8, 0, 15, 0}, {6, 1, 9, 4},  {1, 1, 6, 1}};
  for (const Case& c : cases) {
    reset_terminal_state();
    FillWin_(static_cast<std::uint16_t>(c.left), static_cast<std::uint16_t>(c.top),
             static_cast<std::uint16_t>(c.right), static_cast<std::uint16_t>(c.bottom), 3);
    EXPECT_EQ(lit_virtual_pixels(), rectangle(std::min(c.left, c.right), std::min(c.top, c.bottom),
                                              std::max(c.left, c.right), std::max(c.top, c.bottom)))
        << c.left << "," << c.top << " " << c.right << "," << c.bottom;
  }
}

// Every start position in a byte and every width up to four bytes.
TEST(DriverTest, FillCoversExactlyItsColumnsForEveryAlignment) {
  for (unsigned left = 0; left < 16; ++left)
    for (unsigned width = 1; width <= 32; ++width) {
      reset_terminal_state();
      FillWin_(static_cast<std::uint16_t>(left), 3, static_cast<std::uint16_t>(left + width - 1), 5,
               15);
      ASSERT_EQ(lit_virtual_pixels(), rectangle(left, 3, left + width - 1, 5))
          << "left " << left << " width " << width;
    }
}

TEST(DriverTest, SolidWritesKeepTheOtherPixelsOfTheByte) {
  // Colours 10 (1010) and 5 (0101) share no bit, so a write that only set bits would leave 15
  // where the line crosses the fill. Each write must also clear planes, and only for its own
  // pixels.
  FillWin_(0, 0, 15, 0, 10);
  HLine_(3, 12, 0, 5);
  PutPixel_(7, 0, 1);
  const unsigned expected[16] = {10, 10, 10, 5, 5, 5, 5, 1, 5, 5, 5, 5, 5, 10, 10, 10};
  for (unsigned x = 0; x < 16; ++x) EXPECT_EQ(virtual_pixel(x, 0), expected[x]) << x;
}

TEST(DriverTest, OnlyTheLowFourBitsOfAColourCount) {
  struct Case {
    std::uint16_t colour;
    unsigned drawn;
  };
  for (const Case c : {Case{0xFFFF, 15}, Case{0x0013, 3}, Case{0xFFF0, 0}, Case{7, 7}}) {
    // The background of 9 makes a drawn 0 visible: 0xFFF0 keeps only its low four bits, so it must
    // turn the pixel to 0 and not leave it alone.
    FillWin_(0, 0, 7, 0, 9);
    PutPixel_(2, 0, c.colour);
    EXPECT_EQ(virtual_pixel(2, 0), c.drawn) << c.colour;
  }
}

TEST(DriverTest, GetPixelReadsTheVisiblePage) {
  PutPixel_(5, 5, 9);
  EXPECT_EQ(GetPixel_(5, 5), 0);
  EXPECT_EQ(virtual_pixel(5, 5), 9u);
  // Column 639 lies in the byte for columns 632 to 639, and 0xF0 sets just its left four pixels.
  // That is why 635 reads 1 and 636 reads 0.
  Write_(pixel_offset(kVisibleBase, 639, 479), 0x000000F0);  // x 632..635 colour 1
  EXPECT_EQ(GetPixel_(635, 479), 1);
  EXPECT_EQ(GetPixel_(636, 479), 0);
}

TEST(DriverTest, ClearScreenBlanksTheVisiblePageOnly) {
  FillWin_(0, 0, 639, 255, 13);
  // The page takes 640 * 480 / 8 = 38400 bytes per plane. One byte more is filled, so that a clear
  // running too far would show at index 38400.
  for (auto& plane : VMEM.plane) std::fill_n(plane.begin(), 38401, std::uint8_t{0xA5});
  CLRSCR_();
  for (const auto& plane : VMEM.plane) {
    EXPECT_TRUE(std::all_of(plane.begin(), plane.begin() + 38400, [](auto b) { return b == 0; }));
    EXPECT_EQ(plane[38400], 0xA5);
  }
  EXPECT_EQ(virtual_pixel(100, 100), 13u);
}

TEST(DriverTest, OffsetsWrapAtSixteenBits) {
  // 40000 + 80 * 255 + 65535 / 8 = 68591, which is byte 3055 of the segment.
  PutPixel_(65535, 255, 15);
  // 65535 % 8 is 7, the rightmost pixel of the byte, hence 0x01.
  EXPECT_EQ(VMEM.plane[0][3055], 0x01);
  EXPECT_EQ(lit_virtual_pixels().size(), 1u);
}

// Drives every drawing operation with extreme arguments; under AddressSanitizer any access
// outside the planes would stop the test.
TEST(DriverTest, ExtremeArgumentsStayInsideThePlanes) {
  const std::uint16_t xs[] = {0, 7, 319, 639, 8191, 32768, 65528, 65535};
  // Collects the values read and is checked at the end, so the reads count as used and cannot be
  // optimised away.
  unsigned sink = 0;
  for (unsigned y = 0; y < 256; ++y) {
    const auto y16 = static_cast<std::uint16_t>(y);
    // Rows at the top of the 16-bit range, whose byte offsets pass 65535 many times over.
    const auto y_far = static_cast<std::uint16_t>(65535 - y);
    const auto y_other = static_cast<std::uint16_t>(255 - y);
    for (const std::uint16_t x : xs) {
      PutPixel_(x, y16, 15);
      PutPixel_(x, y_far, 15);
      sink += GetPixel_(x, y16) + GetPixel_(x, y_far);
      VLine_(x, y16, y_other, 14);
      DVLine_(x, y_other, y16, static_cast<std::uint16_t>(y & 1), 13);
      HLine_(x, static_cast<std::uint16_t>(65535 - x), y16, 12);
      DHLine_(static_cast<std::uint16_t>(65535 - x), x, y_far, 1, 11);
      Line_(x, y16, static_cast<std::uint16_t>(x / 2), y_other, 10);
      Line_(x, y_far, static_cast<std::uint16_t>(x ^ 0x00FF), y16, 9);
      Write_(static_cast<std::uint16_t>(x + y), 0xFFFFFFFF);
      sink += Read_(static_cast<std::uint16_t>(x * y)) & 1u;
    }
    Line_(0, y16, 65535, y_other, 8);
    Line_(65535, y16, 65530, y_far, 7);
    FillWin_(65535, y16, 0, y16, 6);
    FillWin_(65528, y16, 65535, y_far, 5);
    // The second offset runs from 0 to 65535 in steps of 257 while the first goes down from 65535
    // to 40800, so the offsets include both ends of the 16-bit range.
    Refresh_(static_cast<std::uint16_t>(65535 - 97 * y), static_cast<std::uint16_t>(257 * y));
  }
  EXPECT_GT(sink, 0u);
}

}  // namespace
}  // namespace q47::test
