#include "link/tick.h"

#include "link/receiver.h"

namespace q47 {

std::atomic<std::int16_t> tmr{0};
u8 btmr = 0;
std::atomic<u8> bflag{0};
u8 comtmr = 2;

namespace {

constexpr u8 kBlinkReload = 9;
constexpr u8 kGapReload = 2;

// Decrements an atomic counter that another thread may reload meanwhile: a reload between
// reading and writing is never overwritten by the decremented old value.
template <typename T>
void count_down(std::atomic<T>& counter) {
  T value = counter.load();
  while (value > 0 && !counter.compare_exchange_weak(value, static_cast<T>(value - 1))) {}
}

}  // namespace

void Timer() {
  count_down(tmr);
  if (btmr > 0) {
    --btmr;
  } else {
    btmr = kBlinkReload;
    bflag.store(static_cast<u8>(~bflag.load()));
  }
  count_down(wdog);
  if (comtmr > 0) {
    --comtmr;
  } else {
    if (comsts != 0) count_gap_abandon();
    comsts = 0;
    comtmr = kGapReload;
  }
}

void reset_tick() {
  std::lock_guard hold(link_lock);
  tmr.store(0);
  btmr = 0;
  bflag.store(0);
  comtmr = kGapReload;
}

}  // namespace q47
