// The widgets a parameter screen redraws on every pass: the scrolling list at 13 rows for a
// growing number of entries (its cost follows the rows shown, not the entries), the message box
// with a two-line help text, and the bar graph.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "fresh_terminal.h"
#include "widgets/indicators.h"
#include "widgets/list.h"
#include "widgets/msg.h"

namespace q47 {
namespace {

void BM_List13Rows(benchmark::State& state) {
  const FreshTerminal fresh;
  const auto n = static_cast<std::uint8_t>(state.range(0));
  std::vector<std::string> texts;
  for (int e = 0; e < n; ++e) {
    texts.emplace_back("P");
    texts.back() += std::to_string(e);
  }
  std::vector<const char*> names;
  for (const std::string& text : texts) names.push_back(text.c_str());
  std::uint8_t pos = 0;
  for (auto _ : state) {
    List(165, 15, 91, 13, names, names, n, static_cast<std::uint8_t>(n - 1), &pos,
         Highlight::kLightBlue);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_List13Rows)->Arg(17)->Arg(59)->Arg(255);

void BM_MsgHelpTwoLines(benchmark::State& state) {
  const FreshTerminal fresh;
  for (auto _ : state) {
    Msg(16, 1);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MsgHelpTwoLines);

void BM_ZBarGraph(benchmark::State& state) {
  const FreshTerminal fresh;
  for (auto _ : state) {
    ZBarGraph(116, 0, 233, 0x11);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ZBarGraph);

}  // namespace
}  // namespace q47
