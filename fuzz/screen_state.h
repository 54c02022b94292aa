// The input of the screen fuzzer: a run of state blocks, each the bytes below in this order.
// A block may stop short; it then changes only the fields it reaches. The flags and positions
// come first and DATA3 (which holds REZIM) next, so a short block can switch screens.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "link/records.h"

namespace q47::fuzz {

struct StateHead {
  std::uint8_t lcd_on;
  std::uint8_t com_err;
  std::uint8_t blink;  // bflag
  std::uint8_t prep;
  std::int16_t fn[4];         // Fn1..Fn4
  std::uint8_t positions[7];  // PgmListCPos, PPos, B10APos, B10BPos, B1Pos, D1Pos, B5Pos
  std::uint8_t screenshot;    // 1: the screenshot file is built after this block's pass
};

// The records after the head, by their index in LEN.
inline constexpr std::array<std::size_t, 6> kRecordOrder = {2, 0, 1, 3, 4, 5};

inline constexpr std::size_t kHeadBytes = sizeof(StateHead);
inline constexpr std::size_t kBlockBytes =
    kHeadBytes + LEN[0] + LEN[1] + LEN[2] + LEN[3] + LEN[4] + LEN[5];

}  // namespace q47::fuzz
