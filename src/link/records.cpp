/*
 * Defines the six records as zeroed globals and exposes them by index as raw bytes.
 */
#include "link/records.h"

#include <cstring>

namespace q47 {

data1 DATA1{};
data2 DATA2{};
data3 DATA3{};
data4 DATA4{};
data5 DATA5{};
data6 DATA6{};

std::array<u8*, 6> record_bytes() {
  return {reinterpret_cast<u8*>(&DATA1), reinterpret_cast<u8*>(&DATA2),
          reinterpret_cast<u8*>(&DATA3), reinterpret_cast<u8*>(&DATA4),
          reinterpret_cast<u8*>(&DATA5), reinterpret_cast<u8*>(&DATA6)};
}

void clear_records() {
  auto records = record_bytes();
  // LEN[i] must not exceed the size of record i, or this writes past it.
  for (std::size_t i = 0; i < records.size(); ++i) std::memset(records[i], 0, LEN[i]);
}

}  // namespace q47
