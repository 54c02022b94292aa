// One pass of the terminal's drawing for every screen: the screen drawn and refreshed, then the
// visible page converted for the window. The floor is the least any pass must do: clear the
// virtual display, refresh it and convert the page. bench_main.cpp prints each pass over the
// floor.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fresh_terminal.h"
#include "graphics/driver.h"
#include "graphics/graphapi.h"
#include "graphics/presenter.h"
#include "link/records.h"
#include "screens/screen.h"

namespace q47 {
namespace {

void convert_page(const PagePresenter& presenter, std::vector<std::uint32_t>& page) {
  presenter.convert(std::span<std::uint32_t, kPagePixels>(page.data(), kPagePixels));
  benchmark::DoNotOptimize(page.data());
  benchmark::ClobberMemory();
}

void BM_PassFloor(benchmark::State& state) {
  const FreshTerminal fresh;
  const PagePresenter presenter(PALETTE);
  std::vector<std::uint32_t> page(kPagePixels);
  for (auto _ : state) {
    ClrScr(0);
    Refresh();
    convert_page(presenter, page);
  }
}
BENCHMARK(BM_PassFloor);

struct ScreenMode {
  const char* name;
  u8 rezim;
};

constexpr ScreenMode kScreens[] = {
    {"A1", 0},  {"E1", 1},  {"D3", 2},  {"C", 3},   {"B3", 4},   {"J3", 5},   {"D7", 6},
    {"J1", 8},  {"D4", 9},  {"B4", 10}, {"J4", 11}, {"J2", 12},  {"B10", 14}, {"D10", 16},
    {"D6", 21}, {"J6", 22}, {"B1", 26}, {"D1", 27}, {"B6", 28},  {"J5", 29},  {"B7", 31},
    {"D2", 32}, {"B2", 33}, {"D5", 34}, {"B5", 35}, {"B11", 38}, {"J7", 255}, {"X", 7},
};

// A controller state that fills the screens: a selected parameter far down the lists, a
// running phase, an error to show, axes away from zero and both character-display lines.
void busy_records(u8 rezim) {
  DATA3.REZIM = rezim;
  DATA3.PARAMETR = 22;
  DATA3.AUT_STAV = 3;
  DATA3.ERROD = 2;
  DATA3.BITY = 0x01;
  DATA3.TLAC = 0x11;
  DATA3.LKON = {0x01, 0x00, 0x00};
  DATA3.XOSA = {0x01, 0xE2, 0x40};
  DATA3.ZOSA = {0xFE, 0x1D, 0xC0};
  DATA3.LCD1.fill('A');
  DATA3.LCD2.fill('8');
  DATA1.X0 = {0x00, 0x30, 0x39};
  DATA1.FV = {0x00, 0x04, 0xD2};
}

void BM_Pass(benchmark::State& state, u8 rezim) {
  const FreshTerminal fresh;
  const PagePresenter presenter(PALETTE);
  std::vector<std::uint32_t> page(kPagePixels);
  busy_records(rezim);
  for (auto _ : state) {
    Screen();
    convert_page(presenter, page);
  }
}

const bool registered = [] {
  for (const ScreenMode& screen : kScreens) {
    benchmark::RegisterBenchmark((std::string("BM_Pass/") + screen.name).c_str(), BM_Pass,
                                 screen.rezim);
  }
  return true;
}();

}  // namespace
}  // namespace q47
