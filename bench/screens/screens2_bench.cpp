// One whole dispatcher pass on the program, setup and information screens, and one render of
// a state as the headless renderer and the golden-image test do it (start, state, three passes,
// PNG of the visible page).
#include <benchmark/benchmark.h>

#include "link/records.h"
#include "render/headless.h"
#include "render/state_file.h"
#include "screens/screen.h"

namespace q47 {
namespace {

struct Mode {
  u8 rezim, program, parametr;
};

// C with the program list, C with the machine-parameter list, A1, B2, B10, D7, J7, X.
constexpr Mode kModes[] = {{3, 3, 0}, {3, 32, 48}, {0, 0, 0}, {33, 3, 6},
                           {14, 0, 4}, {6, 0, 0},  {255, 0, 0}, {7, 0, 0}};

void BM_Screens2Pass(benchmark::State& state) {
  reset_screens();
  clear_records();
  const Mode& m = kModes[state.range(0)];
  DATA3.REZIM = m.rezim;
  DATA3.PROGRAM = m.program;
  DATA3.PARAMETR = m.parametr;
  DATA3.AUT_STAV = 4;
  DATA3.LKON = {0x01, 0x00, 0x00};
  DATA3.TLAC = 0x11;
  for (auto _ : state) {
    Screen();
    benchmark::ClobberMemory();
  }
  state.SetLabel("REZIM " + std::to_string(m.rezim));
}
BENCHMARK(BM_Screens2Pass)->DenseRange(0, 7);

void BM_RenderState(benchmark::State& state) {
  const auto parsed = render::parse_state(
      "REZIM=33 PROGRAM=3 PARAMETR=6 FV=25.5 TLAC=0x11 LKON=100000 PKON=-100000", "bench");
  render::HeadlessTerminal terminal;
  for (auto _ : state) {
    terminal.start();
    terminal.apply_all(parsed.actions);
    terminal.passes(render::kSettlePasses);
    benchmark::DoNotOptimize(terminal.visible_page_png());
  }
}
BENCHMARK(BM_RenderState)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace q47
