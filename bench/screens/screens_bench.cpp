// One whole pass of the dispatcher on each kind of screen: every pass redraws the screen from
// its background and copies it to the visible page, so this is the terminal's drawing cost per
// loop pass. And one render of a state as the headless renderer and the golden-image test do
// it (start, state, three passes, PNG of the visible page).
#include <benchmark/benchmark.h>

#include <string>

#include "core/terminal_state.h"
#include "link/records.h"
#include "render/headless.h"
#include "render/state_file.h"
#include "screens/screen.h"

namespace q47 {
namespace {

struct Pass {
  const char* screen;
  u8 rezim, program, parametr, aut_stav;
};

// The grinding-cycle screens on a parameter far down their lists in a running phase; the
// program screen with either list, and the setup and information screens.
constexpr Pass kPasses[] = {
    {"B1", 26, 0, 22, 3},       {"D1", 27, 0, 22, 3},
    {"B5", 35, 0, 22, 3},       {"D5", 34, 0, 22, 3},
    {"B3", 4, 0, 22, 3},        {"D3", 2, 0, 22, 3},
    {"C_programs", 3, 3, 0, 4}, {"C_parameters", 3, 32, 48, 4},
    {"A1", 0, 0, 0, 4},         {"B2", 33, 3, 6, 4},
    {"B10", 14, 0, 4, 4},       {"D7", 6, 0, 0, 4},
    {"J7", 255, 0, 0, 4},       {"X", 7, 0, 0, 4},
};

void BM_ScreenPass(benchmark::State& state, const Pass& p) {
  reset_terminal_state();
  DATA3.REZIM = p.rezim;
  DATA3.PROGRAM = p.program;
  DATA3.PARAMETR = p.parametr;
  DATA3.AUT_STAV = p.aut_stav;
  DATA3.LKON = {0x01, 0x00, 0x00};
  DATA3.TLAC = 0x11;
  for (auto _ : state) {
    Screen();
    benchmark::ClobberMemory();
  }
}

const bool registered = [] {
  for (const Pass& p : kPasses) {
    benchmark::RegisterBenchmark((std::string("BM_ScreenPass/") + p.screen).c_str(), BM_ScreenPass,
                                 p);
  }
  return true;
}();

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
