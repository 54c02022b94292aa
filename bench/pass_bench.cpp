// One pass of the terminal's drawing: the screen drawn and refreshed, then the visible page
// converted for the window. The floor is the least any pass must do: clear the virtual
// display, refresh it and convert the page. bench_main.cpp prints each pass over the floor.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "graphics/driver.h"
#include "graphics/graphapi.h"
#include "graphics/presenter.h"

namespace q47 {
namespace {

void convert_page(const PagePresenter& presenter, std::vector<std::uint32_t>& page) {
  presenter.convert(std::span<std::uint32_t, kPagePixels>(page.data(), kPagePixels));
  benchmark::DoNotOptimize(page.data());
  benchmark::ClobberMemory();
}

void BM_PassFloor(benchmark::State& state) {
  const PagePresenter presenter(PALETTE);
  std::vector<std::uint32_t> page(kPagePixels);
  for (auto _ : state) {
    ClrScr(0);
    Refresh();
    convert_page(presenter, page);
  }
}
BENCHMARK(BM_PassFloor);

}  // namespace
}  // namespace q47
