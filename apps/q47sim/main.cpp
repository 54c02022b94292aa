// The controller simulator. It opens its end of the line (a pseudo-terminal at --link PATH, or
// a serial device), then runs the simulated controller on the monotonic clock: frames go out at
// their times, the terminal's panel messages come in and are decoded (and printed with
// --verbose). With --replay it sends a recording's bytes with their recorded timing instead.
// The clock starts at the terminal's first message unless --no-wait is given.
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <variant>
#include <string>
#include <vector>

#include "common/files.h"
#include "platform/program_folder.h"
#include "platform/sim_line.h"
#include "sim/options.h"
#include "sim/recording.h"
#include "sim/simulator.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace q47;
using namespace q47::sim;

volatile std::sig_atomic_t stop_requested = 0;
void on_signal(int) { stop_requested = 1; }

// A terminal silent this long has gone (see forget_gone_terminal).
constexpr std::int64_t kTerminalGone_us = 4'000'000;

// How long the line stays open after the last replayed byte.
constexpr std::int64_t kReplayLinger_us = 1'000'000;

class Runner {
 public:
  Runner(const SimOptions& options, SimLine& line) : options_(options), line_(line) {}

  std::int64_t now_us() const {
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start_).count();
  }
  bool started() const { return started_; }
  void start() {
    started_ = true;
    start_ = Clock::now();
  }

  // Waits at most until `until_us` (or 100 ms while not started) for the terminal's bytes, and
  // returns them with the time they came.
  std::vector<u8> wait_for_input(std::int64_t until_us) {
    int timeout_ms = 100;
    if (started_) {
      const std::int64_t left_us = until_us - now_us();
      timeout_ms = left_us <= 0 ? 0 : static_cast<int>(std::min<std::int64_t>(left_us / 1000 + 1, 100));
    }
    pollfd readable{line_.fd(), POLLIN, 0};
    if (poll(&readable, 1, timeout_ms) <= 0 || (readable.revents & POLLIN) == 0) return {};
    auto bytes = line_.read_available();
    if (!bytes.empty()) {
      if (!started_ && options_.wait_for_terminal) {
        std::printf("q47sim: the terminal speaks; starting\n");
        start();
      }
      last_heard_us_ = now_us();
    } else if ((readable.revents & (POLLHUP | POLLERR)) != 0) {
      poll(nullptr, 0, 10);  // a device that hung up: do not spin
    }
    forget_gone_terminal();
    return bytes;
  }

  void print_messages(const std::vector<PanelMessage>& messages) const {
    if (!options_.verbose) return;
    for (const PanelMessage& m : messages) {
      std::printf("%9.3f s  %s\n", static_cast<double>(now_us()) / 1e6, describe(m).c_str());
    }
    std::fflush(stdout);
  }

  void send(const std::vector<u8>& bytes) { line_.write(bytes); }

 private:
  // A terminal sends its status at least every 3 s; one silent for longer has gone, and the
  // line is made ready for the next one.
  void forget_gone_terminal() {
    if (!started_ || now_us() - last_heard_us_ < kTerminalGone_us) return;
    line_.reset_for_next_terminal();
    last_heard_us_ = now_us();
  }

  const SimOptions& options_;
  SimLine& line_;
  Clock::time_point start_ = Clock::now();
  bool started_ = false;
  std::int64_t last_heard_us_ = 0;
};

int run_simulation(const SimOptions& options, SimLine& line, std::optional<Scenario> scenario) {
  Simulator simulator(options.config, std::move(scenario));
  Runner runner(options, line);
  if (!options.wait_for_terminal) runner.start();
  while (stop_requested == 0) {
    const auto input = runner.wait_for_input(simulator.next_event_us());
    if (!runner.started()) continue;
    const std::int64_t now = runner.now_us();
    runner.print_messages(simulator.receive(input, now));
    for (const auto& transmission : simulator.run_until(now)) runner.send(transmission.bytes);
    for (const auto& note : simulator.take_notes()) std::printf("%9.3f s  %s\n", static_cast<double>(now) / 1e6, note.c_str());
    std::fflush(stdout);
  }
  const FaultCounts& c = simulator.fault_counts();
  std::printf("q47sim: sent %llu good frames, %llu with a bad checksum, %llu cut, %llu garbage bytes; "
              "%llu frames withheld by silences\n",
              static_cast<unsigned long long>(c.frames), static_cast<unsigned long long>(c.bad_checksum),
              static_cast<unsigned long long>(c.cut), static_cast<unsigned long long>(c.garbage_bytes),
              static_cast<unsigned long long>(c.withheld));
  return 0;
}

int run_replay(const SimOptions& options, SimLine& line, const std::vector<RecordedChunk>& chunks) {
  Runner runner(options, line);
  Simulator listener(options.config);  // only decodes what the terminal sends
  if (!options.wait_for_terminal) runner.start();
  std::size_t next = 0;
  const std::int64_t first_us = chunks.empty() ? 0 : chunks.front().time_us;
  while (stop_requested == 0 && next < chunks.size()) {
    const auto input = runner.wait_for_input(chunks[next].time_us - first_us);
    if (!runner.started()) continue;
    runner.print_messages(listener.receive(input, runner.now_us()));
    while (next < chunks.size() && chunks[next].time_us - first_us <= runner.now_us()) {
      runner.send(chunks[next++].bytes);
    }
  }
  // The terminal reads the last bytes after we wrote them; closing the line at once would
  // throw away what it has not read yet.
  const std::int64_t linger_until_us = runner.now_us() + kReplayLinger_us;
  while (stop_requested == 0 && runner.started() && runner.now_us() < linger_until_us) {
    runner.print_messages(listener.receive(runner.wait_for_input(linger_until_us), runner.now_us()));
  }
  std::printf("q47sim: replayed %zu of %zu reads\n", next, chunks.size());
  return next == chunks.size() ? 0 : 1;
}

}  // namespace

int main(int argc, char* argv[]) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  auto parsed = parse_options(args);
  if (const auto* error = std::get_if<std::string>(&parsed)) {
    std::fprintf(stderr, "q47sim: %s\n%s", error->c_str(), std::string(kSimUsage).c_str());
    return 2;
  }
  const auto& options = std::get<SimOptions>(parsed);
  if (options.help) {
    std::printf("%s", std::string(kSimUsage).c_str());
    return 0;
  }
  if (options.version) {
    std::printf("q47sim %s\n", Q47_VERSION);
    return 0;
  }
  std::string scenario_path = options.scenario_path;
  if (options.tour) {
    const auto candidates = tour_candidates(program_folder());
    const auto found = std::find_if(candidates.begin(), candidates.end(), [](const std::string& path) {
      std::error_code error;
      return std::filesystem::is_regular_file(path, error);
    });
    if (found == candidates.end()) {
      std::fprintf(stderr, "q47sim: cannot find the tour: neither %s nor %s exists\n", candidates[0].c_str(),
                   candidates[1].c_str());
      return 1;
    }
    scenario_path = *found;
  }

  std::optional<Scenario> scenario;
  std::vector<RecordedChunk> recording;
  const std::string& input_path = options.replay_path.empty() ? scenario_path : options.replay_path;
  if (!input_path.empty()) {
    auto file = read_file(input_path);
    if (const auto* error = std::get_if<ReadError>(&file)) {
      std::fprintf(stderr, "q47sim: cannot read %s: %s\n", input_path.c_str(), error->reason.c_str());
      return 1;
    }
    const std::string& text = std::get<std::string>(file);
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
    for (const auto& error : errors) std::fprintf(stderr, "%s\n", error.c_str());
    if (!errors.empty()) return 1;
  }

  std::string error;
  auto line = options.link_path.empty() ? SimLine::open_device(options.device_path, error)
                                        : SimLine::open_pty(options.link_path, error);
  if (!line) {
    std::fprintf(stderr, "q47sim: %s\n", error.c_str());
    return 1;
  }
  struct sigaction action{};
  action.sa_handler = on_signal;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);

  std::printf("q47sim: controller on %s; connect the terminal with Q47_COM1=%s %s\n", line->path().c_str(),
              line->path().c_str(), terminal_command(argv[0]).c_str());
  if (options.wait_for_terminal) std::printf("q47sim: waiting for the terminal's first message\n");
  std::fflush(stdout);
  return options.replay_path.empty() ? run_simulation(options, *line, std::move(scenario))
                                     : run_replay(options, *line, recording);
}
