/*
 * Checks the lowest drawing layer, which moves 8-pixel cells in and out of four bit planes and
 * copies the window from one offset to another. A cell packs one byte of each plane, and a pixel's
 * colour takes one bit from each. The tests first settle this layout, then use it to build
 * patterns and predict what Refresh_ leaves in VMEM.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "graphics/blit.h"
#include "graphics/test_support.h"

namespace q47::test {
namespace {

PlaneCell cell_of_bytes(std::uint8_t p0, std::uint8_t p1, std::uint8_t p2, std::uint8_t p3) {
  // Each byte is widened before its shift; as a plain int, 0xFF << 24 would not fit. Plane 0 ends
  // up in the lowest byte.
  return PlaneCell{p0} | PlaneCell{p1} << 8 | PlaneCell{p2} << 16 | PlaneCell{p3} << 24;
}

struct CellCase {
  std::array<std::uint8_t, 4> bytes;  // plane 0 to 3
  std::array<std::uint8_t, 8> pixels;
};

// The leftmost pixel is the top bit, and plane k adds 2 to the power k. In the last row, 0x11 in
// plane 3 sets bits 4 and 0, which gives colour 8 at pixels 3 and 7.
const CellCase kCellCases[] = {
    {{0x00, 0xFF, 0xFF, 0xFF}, {14, 14, 14, 14, 14, 14, 14, 14}},
    {{0x00, 0x00, 0x00, 0x00}, {0, 0, 0, 0, 0, 0, 0, 0}},
    {{0xF0, 0x00, 0x00, 0x00}, {1, 1, 1, 1, 0, 0, 0, 0}},
    {{0x0F, 0xF0, 0xF0, 0xF0}, {14, 14, 14, 14, 1, 1, 1, 1}},
    {{0x00, 0xF0, 0x00, 0x00}, {2, 2, 2, 2, 0, 0, 0, 0}},
    {{0x80, 0x40, 0x20, 0x11}, {1, 2, 4, 8, 0, 0, 0, 8}},
};

TEST(BlitTest, CellsGiveTheirPixels) {
  for (const CellCase& c : kCellCases) {
    const PlaneCell cell = cell_of_bytes(c.bytes[0], c.bytes[1], c.bytes[2], c.bytes[3]);
    EXPECT_EQ(make_cell(c.pixels), cell);
    Write_(1234, cell);
    for (unsigned k = 0; k < 4; ++k) EXPECT_EQ(VMEM.plane[k][1234], c.bytes[k]);
    for (unsigned i = 0; i < 8; ++i) {
      EXPECT_EQ(cell_pixel(cell, i), c.pixels[i]) << i;
      // A row is 80 bytes, so offset 1234 is row 15, byte 34, and its pixels start at x = 272.
      EXPECT_EQ(GetPixel_(static_cast<std::uint16_t>(1234 % 80 * 8 + i), 1234 / 80), c.pixels[i]);
    }
  }
}

TEST(BlitTest, ReadReturnsWhatWriteStored) {
  const std::uint16_t offsets[] = {0, 1, 9602, 40000, 65534, 65535};
  const PlaneCell cells[] = {0, 0xFFFFFFFF, 0x12345678, 0x00FFFFFF, 0x80000001};
  for (const std::uint16_t offset : offsets)
    for (const PlaneCell cell : cells) {
      Write_(offset, cell);
      EXPECT_EQ(Read_(offset), cell) << offset;
      // The scratch offset is overwritten along the way, so it cannot hold data that must last.
      EXPECT_EQ(Read_(kScratchOffset), cell) << "the scratch byte keeps the last cell";
    }
}

TEST(BlitTest, SolidCellsHoldTheirColour) {
  // Colour 5, for example, needs 0xFF in planes 0 and 2 and zero in the others.
  for (unsigned colour = 0; colour < 16; ++colour)
    for (unsigned i = 0; i < 8; ++i) EXPECT_EQ(cell_pixel(cmask[colour], i), colour);
}

// A pattern where every byte of every plane differs from its neighbours.
std::uint8_t pattern(unsigned plane, unsigned offset, unsigned seed) {
  // The product alone repeats every 256 offsets; mixing in the high byte makes offsets 0 and 256
  // differ, so a copy displaced by 256 bytes shows.
  return static_cast<std::uint8_t>((offset * 131 + plane * 71 + seed * 29) ^ (offset >> 8));
}

TEST(BlitTest, RefreshCopiesExactlyTheWindow) {
  struct Case {
    std::uint16_t destination, source;
  };
  // The system's pair, an overlapping pair and pairs whose window runs past offset 65535.
  const Case cases[] = {{9602, 40000}, {9602, 9522}, {9522, 9602}, {60000, 40000}, {0, 60000}};
  for (const Case c : cases) {
    for (unsigned k = 0; k < 4; ++k)
      for (unsigned offset = 0; offset < kPlaneBytes; ++offset)
        VMEM.plane[k][offset] = pattern(k, offset, c.source);
    const VideoMemory before = VMEM;
    // Order matters when the windows overlap. From 9522 to 9602 the destination is one row lower,
    // so each row read was just written and the first source row repeats all the way down.
    VideoMemory expected = VMEM;  // built in the copy order, byte after byte
    // The casts wrap offsets at 65536: with destination 60000, row 69 starts at 65520 and its byte
    // 16 lands at offset 0.
    for (unsigned k = 0; k < 4; ++k)
      for (unsigned r = 0; r < kWindowRows; ++r)
        for (unsigned j = 0; j < kWindowRowBytes; ++j)
          expected.plane[k][static_cast<std::uint16_t>(c.destination + 80 * r + j)] =
              expected.plane[k][static_cast<std::uint16_t>(c.source + 80 * r + j)];
    Refresh_(c.destination, c.source);
    unsigned changed = 0;
    for (unsigned k = 0; k < 4; ++k)
      for (unsigned offset = 0; offset < kPlaneBytes; ++offset) {
        ASSERT_EQ(VMEM.plane[k][offset], expected.plane[k][offset])
            << c.destination << " <- " << c.source << " plane " << k << " offset " << offset;
        changed += VMEM.plane[k][offset] != before.plane[k][offset];
      }
    // Guards against a case whose copy would change nothing and so pass without proving anything.
    EXPECT_GT(changed, 0u);
  }
}

TEST(BlitTest, RefreshShowsTheVirtualDisplayAt16And120) {
  for (unsigned y = 0; y < 320; ++y)
    for (unsigned x = 0; x < 640; x += 8) {
      std::array<std::uint8_t, 8> colours{};
      for (unsigned i = 0; i < 8; ++i) colours[i] = static_cast<std::uint8_t>((x + i + 3 * y) % 16);
      Write_(pixel_offset(kVirtualBase, x, y), make_cell(colours));
    }
  // This fill has to follow the pattern, whose 25600 bytes from 40000 run 64 bytes past the end of
  // a plane and wrap onto the visible page.
  for (unsigned offset = 0; offset < 38400; ++offset)
    Write_(static_cast<std::uint16_t>(offset), cmask[6]);
  // Offset 9602 is 120 * 80 + 2, the byte that holds pixel (16, 120).
  Refresh_(9602, 40000);
  for (unsigned y = 0; y < 480; ++y)
    for (unsigned x = 0; x < 640; ++x) {
      const bool inside = x >= 16 && x <= 335 && y >= 120 && y <= 359;
      const unsigned expected = inside ? virtual_pixel(x - 16, y - 120) : 6;
      ASSERT_EQ(GetPixel_(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y)), expected)
          << x << "," << y;
    }
}

}  // namespace
}  // namespace q47::test
