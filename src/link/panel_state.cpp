/*
 * Holds the panel state as globals; the reset stores each value separately, not as one atomic
 * step.
 */
#include "link/panel_state.h"

namespace q47 {

u8 Prep = 0;
std::atomic<std::int16_t> Fn1{0};
std::atomic<std::int16_t> Fn2{0};
std::atomic<std::int16_t> Fn3{0};
std::atomic<std::int16_t> Fn4{0};
u8 LCDOn = 0;

void reset_panel_state() {
  Prep = 0;
  for (auto* key : {&Fn1, &Fn2, &Fn3, &Fn4}) key->store(0);
  LCDOn = 0;
}

}  // namespace q47
