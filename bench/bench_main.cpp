// Runs the benchmarks, then prints each checked ratio: a benchmark's time per iteration over
// the time of its floor benchmark measured in the same run, or a rate counter of a benchmark
// that is already a ratio (the receiver's multiple of the line rate). A subject ending in "/"
// stands for every benchmark whose name starts with it (one pass per screen).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

enum class Bound { at_most, at_least };

struct RatioCheck {
  const char* subject;  // benchmark name, or a name prefix ending in "/"
  const char* floor;    // benchmark name; null when `counter` is the ratio
  const char* counter;  // counter of the subject holding the ratio; null for a time ratio
  Bound bound;
  double target;
};

constexpr RatioCheck kChecks[] = {
    {"BM_Pass/", "BM_PassFloor", nullptr, Bound::at_most, 4.0},
    {"BM_PresentPage", "BM_MemcpyPageBytes", nullptr, Bound::at_most, 3.0},
    {"BM_EnlargeSharpBilinear/3", "BM_FillArea/3", nullptr, Bound::at_most, 4.0},
    {"BM_Com", nullptr, "line_rate_x", Bound::at_least, 1000.0},
    {"BM_CurrentDocument", nullptr, "requests_x", Bound::at_least, 20.0},
};

struct Measured {
  double seconds_per_iteration = 0;
  std::map<std::string, double> counters;
};

// Shows the runs as the console reporter does and keeps, per benchmark, its fastest run.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Colours only on a terminal, so that a saved report stays plain text.
  RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0) continue;
      const double per_iteration = run.real_accumulated_time / static_cast<double>(run.iterations);
      Measured& kept = measured_[run.benchmark_name()];
      if (kept.seconds_per_iteration != 0 && kept.seconds_per_iteration <= per_iteration) continue;
      kept.seconds_per_iteration = per_iteration;
      kept.counters.clear();
      for (const auto& [name, counter] : run.counters) kept.counters[name] = counter.value;
    }
  }

  void print_ratios() const {
    std::printf("\nRatios to the floor (measured in this run):\n");
    for (const RatioCheck& check : kChecks) {
      const std::string subject = check.subject;
      const bool prefix = subject.back() == '/';
      const std::string* heaviest = nullptr;
      for (const auto& [name, measured] : measured_) {
        if (prefix ? name.rfind(subject, 0) != 0 : name != subject) continue;
        print(check, name, measured);
        if (!heaviest ||
            measured.seconds_per_iteration > measured_.at(*heaviest).seconds_per_iteration) {
          heaviest = &name;
        }
      }
      if (prefix && heaviest) {
        std::printf("  heaviest of %s*:\n", check.subject);
        print(check, *heaviest, measured_.at(*heaviest));
      }
    }
  }

 private:
  void print(const RatioCheck& check, const std::string& name, const Measured& measured) const {
    double ratio = 0;
    std::string against;
    if (check.counter) {
      const auto found = measured.counters.find(check.counter);
      if (found == measured.counters.end()) return;
      ratio = found->second;
      against = check.counter;
    } else {
      const auto floor = measured_.find(check.floor);
      if (floor == measured_.end()) return;
      ratio = measured.seconds_per_iteration / floor->second.seconds_per_iteration;
      against = std::string("x ") + check.floor;
    }
    const bool met = check.bound == Bound::at_most ? ratio <= check.target : ratio >= check.target;
    std::printf("  %-28s %10.2f %-22s target %s %g: %s\n", name.c_str(), ratio, against.c_str(),
                check.bound == Bound::at_most ? "at most" : "at least", check.target,
                met ? "met" : "MISSED");
  }

  std::map<std::string, Measured> measured_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.print_ratios();
  benchmark::Shutdown();
  return 0;
}
