// Which rows of the visible page changed since the last look: the window presents only those,
// and any other consumer of pictures can keep its own instance to learn when a new picture is
// worth taking. Each instance keeps a copy of the page's four planes as it last saw them.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/viewport.h"
#include "graphics/vram.h"

namespace q47 {

class ChangedRows {
 public:
  ChangedRows();

  // The rows of the visible page of `memory` that differ from the page at the previous call,
  // as runs of adjacent rows, top to bottom, each as long as it goes; empty when nothing
  // changed. The first call, and the first after mark_all(), returns the whole page as one run.
  // Then remembers the page.
  std::vector<PageBand> since_last(const VideoMemory& memory);

  // The next call reports every row, changed or not: what was shown is gone (the window was
  // exposed or resized).
  void mark_all() { all_ = true; }

 private:
  bool row_differs(const VideoMemory& memory, unsigned row) const;

  static constexpr std::size_t kPageBytes = std::size_t{kRowBytes} * kPageHeight;
  std::vector<std::uint8_t> seen_;  // four planes of kPageBytes, one after the other
  bool all_ = true;
};

}  // namespace q47
