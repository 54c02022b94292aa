// One whole pass of the dispatcher on the grinding-cycle screens: every pass redraws the
// screen from its background and copies it to the visible page, so this is the terminal's
// drawing cost per loop pass.
#include <benchmark/benchmark.h>

#include "link/records.h"
#include "screens/screen.h"

namespace q47 {
namespace {

void BM_ScreenPass(benchmark::State& state) {
  reset_screens();
  clear_records();
  DATA3.REZIM = static_cast<u8>(state.range(0));
  DATA3.PARAMETR = 22;
  DATA3.AUT_STAV = 3;
  DATA3.LKON = {0x01, 0x00, 0x00};
  DATA3.TLAC = 0x11;
  for (auto _ : state) {
    Screen();
    benchmark::ClobberMemory();
  }
}
// B1, D1, B5, D5, B3, D3.
BENCHMARK(BM_ScreenPass)->Arg(26)->Arg(27)->Arg(35)->Arg(34)->Arg(4)->Arg(2);

}  // namespace
}  // namespace q47
