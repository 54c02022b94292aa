// Building the MTConnect documents an agent answers most: `/current` of a machine in alarm, and
// a `/sample` of 100 observations, into a buffer kept between requests as a server keeps it.
// "requests_x" is the rate as a multiple of the 5,000 `/current` requests a second that the
// agent answers on one core, so it tells what share of that budget the document takes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "core/machine_state.h"
#include "core/mtconnect_buffer.h"
#include "core/mtconnect_documents.h"
#include "core/mtconnect_mapping.h"

namespace q47 {
namespace {

using namespace std::chrono_literals;

constexpr double kRequestsPerSecond = 5000;

// A buffer with a day's worth of changes: a machine that grinds, errs and recovers.
ObservationBuffer busy_buffer() {
  ObservationBuffer buffer(4096, WallTime{});
  MachineStateTracker tracker("bruska-3");
  LinkStatus link;
  link.state = LinkState::kConnected;
  data3 status{};
  for (int pass = 0; pass < 3000; ++pass) {
    status.REZIM = pass % 3 == 0 ? 27 : 26;
    status.ERROD = pass % 5 == 0 ? 5 : 0;
    status.XOSA = {0, static_cast<u8>(pass >> 8), static_cast<u8>(pass)};
    buffer.record(WallTime{} + pass * 100ms,
                  mtc_values(tracker.update(pass * 100ms, status, link)));
  }
  return buffer;
}

void BM_CurrentDocument(benchmark::State& state) {
  const ObservationBuffer buffer = busy_buffer();
  const MtcDevice device = mtc_device("bruska-3", "bruska-3");
  const MtcAgentInfo agent{"hala-pc", 1, buffer.capacity(), mtc_timestamp(WallTime{})};
  std::string out;
  for (auto _ : state) {
    out.clear();
    append_current_document(out, agent, WallTime{} + 1h, device, buffer);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["requests_x"] = benchmark::Counter(
      static_cast<double>(state.iterations()) / kRequestsPerSecond, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CurrentDocument);

void BM_SampleDocument(benchmark::State& state) {
  const ObservationBuffer buffer = busy_buffer();
  const MtcDevice device = mtc_device("bruska-3", "bruska-3");
  const MtcAgentInfo agent{"hala-pc", 1, buffer.capacity(), mtc_timestamp(WallTime{})};
  std::string out;
  for (auto _ : state) {
    out.clear();
    append_sample_document(out, agent, WallTime{} + 1h, device, buffer,
                           buffer.next_sequence() - 100, 100);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_SampleDocument);

}  // namespace
}  // namespace q47
