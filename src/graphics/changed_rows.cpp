/*
 * Finds changed rows by comparing the page with a kept copy, joins neighbours into runs, then
 * brings the copy up to date, so each call reports against the one before.
 */
#include "graphics/changed_rows.h"

#include <cstring>

namespace q47 {

ChangedRows::ChangedRows() : seen_(4 * kPageBytes) {}

bool ChangedRows::row_differs(const VideoMemory& memory, unsigned row) const {
  const std::size_t offset = std::size_t{row} * kRowBytes;  // from the page's first byte
  for (std::size_t k = 0; k < 4; ++k) {
    if (std::memcmp(&seen_[k * kPageBytes + offset], &memory.plane[k][kVisibleBase + offset],
                    kRowBytes) != 0)
      return true;
  }
  return false;
}

std::vector<PageBand> ChangedRows::since_last(const VideoMemory& memory) {
  std::vector<PageBand> runs;
  if (all_) {
    runs.push_back(PageBand{0, kPageHeight});
  } else {
    for (unsigned row = 0; row < kPageHeight; ++row) {
      if (!row_differs(memory, row)) continue;
      // Changed rows 3, 4 and 7 give the runs {3, 2} and {7, 1}.
      if (!runs.empty() && runs.back().first_row + runs.back().row_count == row) {
        ++runs.back().row_count;
      } else {
        runs.push_back(PageBand{row, 1});
      }
    }
  }
  // Copying the runs alone is enough: the other rows compared equal, so afterwards the copy
  // matches the whole page.
  for (const PageBand& run : runs) {
    const std::size_t offset = std::size_t{run.first_row} * kRowBytes;
    for (std::size_t k = 0; k < 4; ++k)
      std::memcpy(&seen_[k * kPageBytes + offset], &memory.plane[k][kVisibleBase + offset],
                  std::size_t{run.row_count} * kRowBytes);
  }
  all_ = false;
  return runs;
}

}  // namespace q47
