// Filling the soft-key table of one pass: key F1 to F4 with its first and second label line.
// `Screen` has emptied the table at the start of the pass; a screen sets only the lines it shows.
#pragma once

#include "link/records.h"
#include "screens/frame.h"
#include "widgets/grutil.h"

namespace q47 {

// F`number` (1 to 4) shows `first` over `second`; null leaves a line empty.
inline void set_key(int number, const char* first, const char* second = nullptr) {
  const int k = number - 1;
  if (k < 0 || k > 3) return;
  Btns[static_cast<std::size_t>(2 * k)] = first;
  Btns[static_cast<std::size_t>(2 * k + 1)] = second;
}

// F1 of a running cycle: the adjustment `adjust` while nothing runs (`AUT_STAV` 0) and `TLAC`
// bit 0x80 offers it, else "GO TO" over "WSP", the work position.
inline void run_f1(const char* adjust) {
  if ((DATA3.TLAC & tlac::kAdjust) != 0 && DATA3.AUT_STAV == 0) {
    set_key(1, "SET", adjust);
  } else {
    set_key(1, kGoTo, "WSP");
  }
}

}  // namespace q47
