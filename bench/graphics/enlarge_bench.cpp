// The enlargement of the drawn band into a window-sized pixel area: by the whole multiple, and
// sharp-bilinear to a fitted size, the whole band and one run of 12 changed rows (a text line),
// beside a fill of the same area (the least any drawing of it costs).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "graphics/enlarge.h"

namespace q47 {
namespace {

struct Screen {
  int width, height;
};
constexpr Screen kScreens[] = {{800, 480}, {1024, 768}, {1280, 1024}, {1920, 1080}};

std::vector<std::uint32_t> striped_page() {
  std::vector<std::uint32_t> page(kPagePixels);
  for (std::size_t i = 0; i < page.size(); ++i) page[i] = (i / 3 % 2) ? 0xC0C0C0 : 0x0000A8;
  return page;
}

void run(benchmark::State& state, ScaleMode mode, PageBand rows) {
  const Screen screen = kScreens[state.range(0)];
  const std::vector<std::uint32_t> page = striped_page();
  const std::span<const std::uint32_t, kPagePixels> source(page.data(), kPagePixels);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(screen.width) * screen.height);
  const PixelArea area{pixels.data(), screen.width, screen.width, screen.height};
  const Viewport viewport = fit_viewport(screen.width, screen.height, kDrawnBand, mode);
  SharpBilinear fitted(viewport);
  for (auto _ : state) {
    const AreaRect drawn = viewport.fitted() ? fitted.enlarge_rows(source, rows, area)
                                             : enlarge_rows(source, viewport, rows, area);
    benchmark::DoNotOptimize(drawn);
    benchmark::ClobberMemory();
  }
  state.SetLabel(std::to_string(screen.width) + "x" + std::to_string(screen.height));
}

void BM_EnlargeWhole(benchmark::State& state) { run(state, ScaleMode::kWhole, kDrawnBand); }
BENCHMARK(BM_EnlargeWhole)->DenseRange(0, 3);

void BM_EnlargeSharpBilinear(benchmark::State& state) { run(state, ScaleMode::kFit, kDrawnBand); }
BENCHMARK(BM_EnlargeSharpBilinear)->DenseRange(0, 3);

void BM_EnlargeSharpBilinearTextLine(benchmark::State& state) {
  run(state, ScaleMode::kFit, PageBand{200, 12});
}
BENCHMARK(BM_EnlargeSharpBilinearTextLine)->DenseRange(0, 3);

void BM_FillArea(benchmark::State& state) {
  const Screen screen = kScreens[state.range(0)];
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(screen.width) * screen.height);
  for (auto _ : state) {
    std::fill(pixels.begin(), pixels.end(), 0xFF000000u);
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
  state.SetLabel(std::to_string(screen.width) + "x" + std::to_string(screen.height));
}
BENCHMARK(BM_FillArea)->DenseRange(0, 3);

}  // namespace
}  // namespace q47
