// Refresh_ and the page conversion, each beside a plain memory copy of the same bytes in the
// same run: 38,400 bytes (240 rows of 40 bytes in 4 planes) for Refresh_, 1,228,800 bytes
// (640 x 480 XRGB pixels) for the conversion.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "fresh_terminal.h"
#include "graphics/blit.h"
#include "graphics/presenter.h"

namespace q47 {
namespace {

// Each size serves both a routine and its memory copy, in the copy's length and in the byte
// totals, so the two reported rates compare directly.
constexpr std::size_t kRefreshBytes = 4 * kWindowRows * kWindowRowBytes;
constexpr std::size_t kPageXrgbBytes = kPagePixels * sizeof(std::uint32_t);

// Gives the global planes a repeatable pattern, each byte cut to its low eight bits: offset 7 in
// plane 1 gets 259 + 11 = 270, stored as 14. Callers construct FreshTerminal first, so that its
// reset comes before the pattern and not after it.
void fill_planes() {
  for (unsigned k = 0; k < 4; ++k)
    for (unsigned offset = 0; offset < kPlaneBytes; ++offset)
      VMEM.plane[k][offset] = static_cast<std::uint8_t>(offset * 37 + k * 11);
}

void BM_Refresh(benchmark::State& state) {
  const FreshTerminal fresh;
  fill_planes();
  for (auto _ : state) {
    Refresh_(9602, 40000);
    // Makes the compiler treat the writes to global memory as observed, so that no iteration's
    // work is dropped.
    benchmark::ClobberMemory();
  }
  // The total over all iterations, set once after the loop: 1,000 iterations count as 38,400,000
  // bytes.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kRefreshBytes));
}
BENCHMARK(BM_Refresh);

void BM_MemcpyRefreshBytes(benchmark::State& state) {
  // Allocated and filled before the loop, so only the copy is timed.
  std::vector<std::uint8_t> from(kRefreshBytes, 1), to(kRefreshBytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), kRefreshBytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kRefreshBytes));
}
BENCHMARK(BM_MemcpyRefreshBytes);

void BM_PresentPage(benchmark::State& state) {
  const FreshTerminal fresh;
  fill_planes();
  const PagePresenter presenter(PALETTE);
  std::vector<std::uint32_t> out(kPagePixels);
  for (auto _ : state) {
    // The fixed-extent span requires exactly kPagePixels elements, which the size of `out`
    // guarantees.
    presenter.convert(std::span<std::uint32_t, kPagePixels>(out.data(), kPagePixels));
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPageXrgbBytes));
}
BENCHMARK(BM_PresentPage);

void BM_MemcpyPageBytes(benchmark::State& state) {
  std::vector<std::uint8_t> from(kPageXrgbBytes, 1), to(kPageXrgbBytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), kPageXrgbBytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPageXrgbBytes));
}
// bench_main.cpp looks this floor up by name for BM_PresentPage; if it is renamed or filtered out,
// that ratio is left out without a message.
BENCHMARK(BM_MemcpyPageBytes);

// Writes the page without reading a source, which separates the store cost from that of the copy.
void BM_MemsetPageBytes(benchmark::State& state) {
  std::vector<std::uint8_t> to(kPageXrgbBytes);
  for (auto _ : state) {
    std::memset(to.data(), 0x5A, kPageXrgbBytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPageXrgbBytes));
}
BENCHMARK(BM_MemsetPageBytes);

}  // namespace
}  // namespace q47
