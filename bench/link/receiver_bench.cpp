// Throughput of the frame receiver over a recorded stream of every frame kind, fed the way the
// serial thread feeds it (one hold of the link lock per read of up to 512 bytes).
// "line_rate_x" is the rate as a multiple of the line's 11,520 bytes per second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <mutex>
#include <span>
#include <vector>

#include "fresh_terminal.h"
#include "link/frame.h"
#include "link/receiver.h"
#include "link/records.h"

namespace q47 {
namespace {

constexpr double kLineBytesPerSecond = 11520.0;  // 115200 baud over 10 bits a byte

template <typename Record>
Record filled(u8 seed) {
  Record record;
  auto* bytes = reinterpret_cast<u8*>(&record);
  for (std::size_t i = 0; i < sizeof record; ++i) bytes[i] = static_cast<u8>(seed + i * 7);
  return record;
}

// A controller's traffic: status frames of every kind, machine data, signs of life.
std::vector<u8> recorded_stream() {
  std::vector<u8> stream;
  for (int round = 0; round < 16; ++round) {
    const auto seed = static_cast<u8>(round);
    const data3 status = filled<data3>(seed);
    for (const auto& frame :
         {frame_u(filled<data1>(seed), status), frame_v(filled<data2>(seed), status),
          frame_w(filled<data4>(seed), status), frame_x(filled<data5>(seed), status),
          frame_y(filled<data6>(seed)), frame_z()}) {
      stream.insert(stream.end(), frame.begin(), frame.end());
    }
  }
  return stream;
}

void BM_Com(benchmark::State& state) {
  const std::vector<u8> stream = recorded_stream();
  constexpr std::size_t kReadSize = 512;
  const FreshTerminal fresh;
  for (auto _ : state) {
    for (std::size_t at = 0; at < stream.size(); at += kReadSize) {
      const auto chunk = std::span(stream).subspan(at, std::min(kReadSize, stream.size() - at));
      std::lock_guard hold(link_lock);
      for (const u8 b : chunk) Com(b);
    }
    benchmark::DoNotOptimize(dbuf2.data());
  }
  const auto bytes = static_cast<double>(state.iterations()) * static_cast<double>(stream.size());
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
  state.counters["line_rate_x"] =
      benchmark::Counter(bytes / kLineBytesPerSecond, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Com);

}  // namespace
}  // namespace q47
