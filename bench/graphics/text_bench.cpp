// Cost of drawing text: one line of the message box in SMALL, and a large value in LARGE.
#include <benchmark/benchmark.h>

#include "fresh_terminal.h"
#include "graphics/kamenicky.h"
#include "graphics/text.h"

using q47::operator""_kam;

namespace {

void BM_TextSmallLine(benchmark::State& state) {
  const q47::FreshTerminal fresh;
  const char* line = "ERROR 2: Přední poloha kuličkového šroubu"_kam;
  for (auto _ : state) benchmark::DoNotOptimize(q47::Text(43, 205, line, 1, 0));
}
BENCHMARK(BM_TextSmallLine);

void BM_TextLargeValue(benchmark::State& state) {
  const q47::FreshTerminal fresh;
  const char* value = "\xAD\xB1\xB2\xB3\xB4\xAE\xB5\xB6\xB7";  // -1234.567 in compact digits
  for (auto _ : state) benchmark::DoNotOptimize(q47::Text(37, 65, value, 2, 0));
}
BENCHMARK(BM_TextLargeValue);

}  // namespace
