// The controller simulator. It opens its end of the line (a pseudo-terminal at --link PATH, or
// a serial device) and runs the simulated controller, or a replay, on it with the monotonic
// clock (sim/runner.h). SIGINT, SIGTERM and SIGHUP end it; SIGUSR1 stops its sending, and it
// reports once the terminal has taken every byte, keeping the line open until it is ended.
// --tour plays the tour that came with it (sim/options.h: tour_candidates).
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "common/files.h"
#include "common/report.h"
#include "common/version.h"
#include "platform/program_folder.h"
#include "platform/signals.h"
#include "platform/sim_line.h"
#include "platform/system_clock.h"
#include "sim/options.h"
#include "sim/recording.h"
#include "sim/runner.h"
#include "sim/scenario.h"

namespace {

using namespace q47;
using namespace q47::sim;

volatile std::sig_atomic_t stop_sending = 0;
void on_stop_sending(int) { stop_sending = 1; }

// The log on standard output; the requests by signal.
class ProgramPorts : public LogPort, public RequestPort {
 public:
  void log(const std::string& line) override {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
  }
  bool end_requested() const override { return end_signal_received(); }
  bool stop_sending_requested() const override { return stop_sending != 0; }
};

// The path of the tour that came with this program, or nothing after saying where it looked.
std::optional<std::string> find_tour() {
  const auto candidates = tour_candidates(program_folder());
  const auto found =
      std::find_if(candidates.begin(), candidates.end(), [](const std::string& path) {
        std::error_code error;
        return std::filesystem::is_regular_file(path, error);
      });
  if (found != candidates.end()) return *found;
  report("cannot find the tour: neither " + candidates[0] + " nor " + candidates[1] + " exists");
  return std::nullopt;
}

int run_program(int argc, char* argv[]) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  const auto parsed = parse_options(args);
  if (!parsed) {
    report(parsed.error().reason, kSimUsage);
    return 2;
  }
  const SimOptions& options = *parsed;
  if (options.help) {
    std::printf("%s", std::string(kSimUsage).c_str());
    return 0;
  }
  if (options.version) {
    std::printf("q47sim %s\n", std::string(kVersion).c_str());
    return 0;
  }
  std::string scenario_path = options.scenario_path;
  if (options.tour) {
    const auto tour = find_tour();
    if (!tour) return 1;
    scenario_path = *tour;
  }

  std::optional<Scenario> scenario;
  std::vector<RecordedChunk> recording;
  const std::string& input_path = options.replay_path.empty() ? scenario_path : options.replay_path;
  if (!input_path.empty()) {
    const auto file = read_input_file(
        input_path, options.replay_path.empty() ? kScenarioFileLimit : kRecordingFileLimit);
    if (!file) {
      report("cannot read " + input_path + ": " + file.error().reason);
      return 1;
    }
    const std::string& text = *file;
    std::vector<std::string> errors;
    if (options.replay_path.empty()) {
      auto result = parse_scenario(text, input_path);
      errors = std::move(result.errors);
      scenario = std::move(result.scenario);
    } else {
      auto result = parse_recording(text, input_path);
      errors = std::move(result.errors);
      recording = std::move(result.chunks);
    }
    for (const auto& error : errors) report(error);
    if (!errors.empty()) return 1;
  }

  std::string error;
  auto line = options.link_path.empty() ? SimLine::open_device(options.device_path, error)
                                        : SimLine::open_pty(options.link_path, error);
  if (!line) {
    report(error);
    return 1;
  }
  install_end_signals();
  struct sigaction action {};
  action.sa_handler = on_stop_sending;
  sigaction(SIGUSR1, &action, nullptr);

  std::printf("q47sim: controller on %s; connect the terminal with Q47_COM1=%s %s\n",
              line->path().c_str(), line->path().c_str(), terminal_command(argv[0]).c_str());
  if (options.wait_for_terminal) std::printf("q47sim: waiting for the terminal's first message\n");
  std::fflush(stdout);
  const SystemClock clock;
  ProgramPorts program;
  const RunnerPorts ports{*line, clock, program, program};
  return options.replay_path.empty() ? run_simulation(options, ports, std::move(scenario))
                                     : run_replay(options, ports, recording);
}

}  // namespace

int main(int argc, char* argv[]) {
  set_reporter("q47sim", stderr_sink);
  try {
    return run_program(argc, argv);
  } catch (const std::exception& error) {  // no input may end it with an abort
    report(error.what());
    return 1;
  }
}
