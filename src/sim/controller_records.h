// The simulated controller's own copy of the six records. The simulator changes these (from a
// scenario or in reaction to the panel) and the frame scheduler sends them; they are separate
// from the terminal's DATA1..DATA6, so a test can run controller and terminal in one process.
#pragma once

#include <array>
#include <cstddef>
#include <span>

#include "link/records.h"

namespace q47::sim {

struct ControllerRecords {
  data1 program{};
  data2 eeprom{};
  data3 status{};
  data4 setup{};
  data5 values{};
  data6 machine{};

  // The byte image of record `index` in LEN order (0 = DATA1 .. 5 = DATA6).
  std::span<u8> bytes(std::size_t index);
  std::span<const u8> bytes(std::size_t index) const;
};

inline constexpr std::size_t kRecordCount = 6;

}  // namespace q47::sim
