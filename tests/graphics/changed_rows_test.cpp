// The rows of the visible page that changed since the last look.
#include "graphics/changed_rows.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace q47 {
namespace {}  // namespace

// gtest finds this printer by argument-dependent lookup, so it has to sit in q47 beside the type,
// outside the unnamed namespaces. Rows 5 to 7 print as "rows 5 +3".
void PrintTo(const PageBand& band, std::ostream* out) {
  *out << "rows " << band.first_row << " +" << band.row_count;
}

namespace {

std::vector<PageBand> whole_page() { return {PageBand{0, kPageHeight}}; }

struct Write {
  unsigned plane;
  unsigned offset;  // from the start of the planes
  std::uint8_t value;
};

class ChangedRowsTest : public ::testing::Test {
 protected:
  // The first look reports the whole page even though the memory is still blank. Taking it here
  // gives each fixture test a remembered state to compare with.
  void SetUp() override { ASSERT_EQ(rows.since_last(*memory), whole_page()); }
  void apply(const std::vector<Write>& writes) {
    for (const Write& w : writes) memory->plane[w.plane][w.offset] = w.value;
  }
  std::unique_ptr<VideoMemory> memory = std::make_unique<VideoMemory>();
  ChangedRows rows;
};

TEST_F(ChangedRowsTest, ExactlyTheRowsThatDiffer) {
  constexpr unsigned kRow = kRowBytes;
  struct Case {
    const char* what;
    std::vector<Write> writes;
    std::vector<PageBand> runs;
  };
  // The cases share one memory and run in order, so their order matters. Row 10 is set to 1 by
  // "two rows with one between" and put back to 0 by the next case, and "the same value again"
  // needs the 7 that case left in row 200.
  const Case cases[] = {
      {"nothing", {}, {}},
      {"one bit of plane 3 in the first row", {{3, 0, 0x01}}, {{0, 1}}},
      {"the last byte of the page", {{0, kPageHeight * kRow - 1, 0x80}}, {{479, 1}}},
      {"three adjacent rows in different planes",
       {{0, 5 * kRow, 1}, {1, 6 * kRow + 79, 1}, {2, 7 * kRow + 40, 1}},
       {{5, 3}}},
      {"two rows with one between", {{0, 10 * kRow, 1}, {0, 12 * kRow, 1}}, {{10, 1}, {12, 1}}},
      {"a row written back to what was shown",
       {{0, 10 * kRow, 0}, {1, 200 * kRow, 7}},
       {{10, 1}, {200, 1}}},
      {"the same value again", {{1, 200 * kRow, 7}}, {}},
      {"below the page and in the drawing window",
       {{0, kPageHeight * kRow, 1}, {2, kVirtualBase + 123, 9}, {3, kPlaneBytes - 1, 1}},
       {}},
  };
  for (const Case& c : cases) {
    apply(c.writes);
    EXPECT_EQ(rows.since_last(*memory), c.runs) << c.what;
    EXPECT_TRUE(rows.since_last(*memory).empty()) << c.what << ": seen once, then remembered";
  }
  // One byte per row, with plane and column moving along. No earlier case left 0x55 anywhere, so
  // each row really differs and the 480 neighbouring rows must merge into one band.
  for (unsigned row = 0; row < kPageHeight; ++row) apply({{row % 4, row * kRow + row % 80, 0x55}});
  EXPECT_EQ(rows.since_last(*memory), whole_page()) << "every row, one run";
}

TEST_F(ChangedRowsTest, EverythingAfterAnExposeOrResize) {
  rows.mark_all();
  EXPECT_EQ(rows.since_last(*memory), whole_page()) << "without any change";
  EXPECT_TRUE(rows.since_last(*memory).empty());
  apply({{0, 300 * kRowBytes, 1}});
  // Marking everything must not lose the pending write: the look after it reports the page once
  // and also remembers row 300, so the next one is empty.
  rows.mark_all();
  EXPECT_EQ(rows.since_last(*memory), whole_page()) << "with a change";
  EXPECT_TRUE(rows.since_last(*memory).empty()) << "the change was taken in";
}

TEST(ChangedRows, EachInstanceComparesWithWhatItSawItself) {
  auto memory = std::make_unique<VideoMemory>();
  ChangedRows window, viewer;
  window.since_last(*memory);
  viewer.since_last(*memory);
  memory->plane[0][0] = 1;
  EXPECT_EQ(window.since_last(*memory), (std::vector<PageBand>{{0, 1}}));
  memory->plane[0][kRowBytes] = 1;
  EXPECT_EQ(window.since_last(*memory), (std::vector<PageBand>{{1, 1}}));
  // The viewer has not looked since before both writes, so it gets rows 0 and 1 as one band, while
  // the window got them one at a time.
  EXPECT_EQ(viewer.since_last(*memory), (std::vector<PageBand>{{0, 2}}));
}

}  // namespace
}  // namespace q47
