/*
 * Drives the graphics interface from allocating its four banks to closing it, and reads the
 * results back as pixels. Drawing goes to a virtual display, and Refresh copies its 320 by 240
 * window to the visible page at (16, 120), so the tests tell the two apart with virtual_pixel and
 * GetPixel. Bank tests swap the global bank_allocator before the init call, since InitGC and
 * InitGraph take their blocks from it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "core/terminal_state.h"
#include "graphics/banks.h"
#include "graphics/graphapi.h"
#include "graphics/test_support.h"
#include "graphics/images.h"

namespace q47::test {
namespace {

// An allocator that grants a fixed number of blocks and records what is released.
struct ScarceMemory {
  // These are static because the two lambdas capture nothing and can reach only static state. Each
  // call of allocator() starts the count and both records afresh.
  static inline unsigned blocks_left = 0;
  static inline std::vector<void*> reserved, released;
  static BankAllocator allocator(unsigned blocks) {
    blocks_left = blocks;
    reserved.clear();
    released.clear();
    return {[](std::size_t bytes) -> void* {
              // A refused request is not recorded, so reserved lists just the blocks that have to
              // come back.
              if (blocks_left == 0) return nullptr;
              --blocks_left;
              reserved.push_back(std::malloc(bytes));
              return reserved.back();
            },
            [](void* block) {
              released.push_back(block);
              std::free(block);
            }};
  }
};

// The third request fails, so InitGC returns 1 after handing back the two blocks it already had
// and leaving all bank pointers null.
TEST(GraphApiTest, InitGcWithMemoryForTwoBlocksReleasesThemInOrder) {
  bank_allocator = ScarceMemory::allocator(2);
  EXPECT_EQ(InitGC(), 1);
  ASSERT_EQ(ScarceMemory::reserved.size(), 2u);
  EXPECT_EQ(ScarceMemory::released, ScarceMemory::reserved);  // vbuf[0] first
  for (unsigned k = 0; k < 4; ++k) {
    EXPECT_EQ(vbuf[k], nullptr);
    EXPECT_EQ(VRAM[k], nullptr);
  }
}

TEST(GraphApiTest, InitGraphWithoutMemoryLeavesTheDisplayUntouched) {
  // The varied bytes make a stray write or a clear visible: offset 100 in plane 2 gives 702,
  // stored as 190.
  for (unsigned k = 0; k < 4; ++k)
    for (unsigned offset = 0; offset < kPlaneBytes; ++offset)
      VMEM.plane[k][offset] = static_cast<std::uint8_t>(offset * 7 + k);
  const VideoMemory before = VMEM;
  bank_allocator = ScarceMemory::allocator(2);
  EXPECT_EQ(InitGraph(), 1);
  EXPECT_EQ(ScarceMemory::released.size(), 2u);
  EXPECT_TRUE(VMEM.plane == before.plane);
}

TEST(GraphApiTest, BanksLieOnSixteenByteBoundariesInsideTheirBlocks) {
  ASSERT_EQ(InitGC(), 0);
  for (unsigned k = 0; k < 4; ++k) {
    const auto block = reinterpret_cast<std::uintptr_t>(vbuf[k]);
    const auto bank = reinterpret_cast<std::uintptr_t>(VRAM[k]);
    EXPECT_EQ(bank % 16, 0u);
    // The distance is never 0: a block already on a boundary still has its bank 16 bytes further
    // on. The last check keeps the end of the bank inside the block despite that shift.
    EXPECT_GE(bank - block, 1u);
    EXPECT_LE(bank - block, 16u);
    EXPECT_LE(bank - block + kBankCells * 4, kBankBlockBytes);
  }
  CloseGC();
  EXPECT_EQ(vbuf[0], nullptr);
}

// Blocks handed out at each distance from a 16-byte boundary.
TEST(GraphApiTest, BankStartForEveryBlockAlignment) {
  // The 16 spare bytes make room for a start up to 15 bytes into a row. The expected distances
  // also need each row to begin on a boundary, so kBankBlockBytes must be a multiple of 16.
  alignas(16) static std::uint8_t arena[4][kBankBlockBytes + 16];
  static unsigned next = 0;
  static unsigned misalignment = 0;
  for (misalignment = 0; misalignment < 16; ++misalignment) {
    // Each round takes the four rows again; without this reset the fifth request would index past
    // the arena. With misalignment 5, a bank starts 11 bytes into its block.
    next = 0;
    bank_allocator = {[](std::size_t) -> void* { return arena[next++] + misalignment; },
                      [](void*) {}};
    ASSERT_EQ(InitGC(), 0);
    for (unsigned k = 0; k < 4; ++k)
      EXPECT_EQ(reinterpret_cast<std::uint8_t*>(VRAM[k]) - vbuf[k], 16 - misalignment)
          << "block " << misalignment << " bytes past a boundary";
    CloseGC();
  }
}

struct Probe {
  unsigned x, y, colour;
};

TEST(GraphApiTest, InitGraphDrawsTheFixedFrame) {
  ASSERT_EQ(InitGraph(), 0);
  const Probe probes[] = {
      {0, 0, 0},      {320, 400, 0},  {0, 104, 14},  {7, 112, 14},  {344, 112, 14}, {347, 140, 14},
      {8, 112, 2},    {11, 200, 2},   {340, 300, 2}, {12, 116, 0},  {339, 363, 0},  {348, 140, 1},
      {363, 339, 1},  {639, 375, 14}, {639, 376, 0}, {0, 103, 0},   {343, 367, 2},  {344, 368, 14},
      {364, 140, 14}, {348, 160, 14}, {16, 120, 0},  {335, 359, 0},
  };
  for (const Probe& p : probes)
    EXPECT_EQ(GetPixel(static_cast<std::uint16_t>(p.x), static_cast<std::uint16_t>(p.y)), p.colour)
        << p.x << "," << p.y;
  // Every pixel: black outside rows 104 to 375, the frame rule inside, the face at (448, 181).
  for (unsigned y = 0; y < 480; ++y)
    for (unsigned x = 0; x < 640; ++x) {
      unsigned expected = 0;
      // The face has one cell for 8 pixels, row after row. Pixel (461, 183) is in row 2, cell 1,
      // so it reads FnSw[2 * kFaceCells + 1] at pixel 5. Using x % 8 works because 448 is a
      // multiple of 8.
      if (x >= 448 && x < 608 && y >= 181 && y < 317)
        expected = cell_pixel(FnSw[(y - 181) * kFaceCells + (x - 448) / 8], x % 8);
      else if (y >= 104 && y <= 375)
        expected = frame_colour(x, y);
      ASSERT_EQ(GetPixel(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y)), expected)
          << x << "," << y;
    }
}

TEST(GraphApiTest, ClearAndRefreshTurnExactlyTheWindowGrey) {
  ASSERT_EQ(InitGraph(), 0);
  // The page is saved before the clear, so that the frame around the window can be compared with
  // itself afterwards.
  std::vector<unsigned> before(640 * 480);
  for (unsigned y = 0; y < 480; ++y)
    for (unsigned x = 0; x < 640; ++x) before[y * 640 + x] = visible_pixel(x, y);
  ClrScr(14);
  Refresh();
  for (unsigned y = 0; y < 480; ++y)
    for (unsigned x = 0; x < 640; ++x) {
      const bool inside = x >= 16 && x <= 335 && y >= 120 && y <= 359;
      ASSERT_EQ(visible_pixel(x, y), inside ? 14 : before[y * 640 + x]) << x << "," << y;
    }
}

TEST(GraphApiTest, ClearScreenLeavesTheUnshownBytesOfEachRow) {
  // Colour 5 marks what the clear must spare: the right half of each row and the row just below
  // the window. Pixel 319 ends byte 39 of a row and pixel 320 starts byte 40.
  FillWin_(320, 0, 639, 255, 5);
  FillWin_(0, 240, 319, 240, 5);
  ClrScr(-1);
  for (unsigned y = 0; y < 240; ++y) {
    EXPECT_EQ(virtual_pixel(319, y), 15u);
    EXPECT_EQ(virtual_pixel(320, y), 5u);
  }
  EXPECT_EQ(virtual_pixel(0, 240), 5u);
}

TEST(GraphApiTest, GetPixelShowsTheVirtualDisplayOnlyAfterRefresh) {
  ASSERT_EQ(InitGraph(), 0);
  Pixel(5, 5, 9);
  EXPECT_EQ(GetPixel(21, 125), 0);
  Refresh();
  EXPECT_EQ(GetPixel(21, 125), 9);
}

// Each drawing operation with colour -1 draws colour 15.
TEST(GraphApiTest, ColourMinusOneDrawsWhite) {
  struct Case {
    const char* name;
    void (*draw)();
    // For the dotted lines this must be a lit position: an even y for DotVLine and an odd x for
    // DotHLine. For Line, x = 4 gives a height of 4 * 3 / 10 = 1.2, hence row 1.
    unsigned x, y;  // a pixel the operation sets
  };
  const Case cases[] = {
      {"Pixel", [] { Pixel(3, 4, -1); }, 3, 4},
      {"VLine", [] { VLine(3, 4, 9, -1); }, 3, 6},
      {"HLine", [] { HLine(3, 14, 4, -1); }, 9, 4},
      {"DotVLine", [] { DotVLine(3, 4, 9, -1, 1); }, 3, 6},
      {"DotHLine", [] { DotHLine(3, 14, 4, -1, 1); }, 9, 4},
      {"Line", [] { Line(0, 0, 10, 3, -1); }, 4, 1},
      {"FillWin", [] { FillWin(2, 2, 12, 12, -1); }, 7, 7},
      {"ClrScr", [] { ClrScr(-1); }, 300, 200},
  };
  for (const Case& c : cases) {
    // Some cases share a pixel, such as VLine and DotVLine at (3, 6), so one left by an earlier
    // case must not count for the next.
    reset_terminal_state();
    c.draw();
    EXPECT_EQ(virtual_pixel(c.x, c.y), 15u) << c.name;
  }
}

// With the same last argument, the vertical line lights even positions and the horizontal one odd
// positions. Comparing whole sets also rules out extra pixels.
TEST(GraphApiTest, DottedLinesKeepTheDriversSenses) {
  DotVLine(40, 0, 9, 4, 1);
  DotHLine(0, 9, 50, 4, 1);
  PointSet expected;
  for (unsigned v : {0u, 2u, 4u, 6u, 8u}) expected.insert({40, v});
  for (unsigned v : {1u, 3u, 5u, 7u, 9u}) expected.insert({v, 50});
  EXPECT_EQ(lit_virtual_pixels(), expected);
}

TEST(GraphApiTest, CloseGraphClearsThePageAndReleasesTheBanks) {
  bank_allocator = ScarceMemory::allocator(4);
  ASSERT_EQ(InitGraph(), 0);
  FillWin(0, 0, 10, 10, 4);
  CloseGraph();
  EXPECT_EQ(ScarceMemory::released, ScarceMemory::reserved);
  for (unsigned y = 0; y < 480; ++y) ASSERT_EQ(GetPixel(100, static_cast<std::uint16_t>(y)), 0);
  // Closing clears the visible page but leaves the virtual display as drawn.
  EXPECT_EQ(virtual_pixel(5, 5), 4u);
}

}  // namespace
}  // namespace q47::test
