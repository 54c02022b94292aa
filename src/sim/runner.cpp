#include "sim/runner.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "sim/simulator.h"

namespace q47::sim {
namespace {

// How often a drain looks at what is still in flight.
constexpr std::int64_t kDrainPoll_us = 10'000;
// The longest single wait, so that requests are seen in time.
constexpr int kLongestWait_ms = 100;

// "   12.345 s  text": a log line stamped with the run's time.
std::string stamped(std::int64_t at_us, const std::string& text) {
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%9.3f s  ", static_cast<double>(at_us) / 1e6);
  return stamp + text;
}

std::int64_t microseconds_of(MonoTime time) {
  return std::chrono::duration_cast<std::chrono::microseconds>(time).count();
}

class Runner {
 public:
  Runner(const SimOptions& options, RunnerPorts& ports)
      : options_(options), ports_(ports), start_us_(microseconds_of(ports.clock.now())) {}

  std::int64_t now_us() const { return microseconds_of(ports_.clock.now()) - start_us_; }
  bool started() const { return started_; }
  void start() {
    started_ = true;
    start_us_ = microseconds_of(ports_.clock.now());
  }
  bool end_requested() const { return ports_.requests.end_requested(); }
  bool stop_sending_requested() const { return ports_.requests.stop_sending_requested(); }

  // Waits at most until `until_us` (or 100 ms while not started) for the terminal's bytes, and
  // returns them.
  std::vector<u8> wait_for_input(std::int64_t until_us) {
    int timeout_ms = kLongestWait_ms;
    if (started_) {
      const std::int64_t left_us = until_us - now_us();
      timeout_ms =
          left_us <= 0
              ? 0
              : static_cast<int>(std::min<std::int64_t>(left_us / 1000 + 1, kLongestWait_ms));
    }
    auto bytes = ports_.line.wait_for_bytes(timeout_ms);
    if (!bytes.empty()) {
      if (!started_ && options_.wait_for_terminal) {
        log("q47sim: the terminal speaks; starting");
        start();
      }
      last_heard_us_ = now_us();
    }
    forget_gone_terminal();
    return bytes;
  }

  // Waits until `until_us` for the terminal's bytes and hands them to `simulator`.
  void listen(Simulator& simulator, std::int64_t until_us) {
    const auto input = wait_for_input(until_us);
    if (started_) print_messages(simulator.receive(input, now_us()));
  }

  void print_messages(const std::vector<PanelMessage>& messages) const {
    if (!options_.verbose) return;
    for (const PanelMessage& m : messages) log(stamped(now_us(), describe(m)));
  }

  void print_notes(const std::vector<std::string>& notes, std::int64_t at_us) const {
    for (const auto& note : notes) log(stamped(at_us, note));
  }

  void send(const std::vector<u8>& bytes) { ports_.line.write(bytes); }

  // After the last byte sent: the line stays open, and the terminal is heard, until nothing has
  // been in flight for kDrainSettle_us, for at least `at_least_us` and at most kDrainLimit_us,
  // or until an end is asked for.
  void drain(Simulator& listener, std::int64_t at_least_us) {
    const std::int64_t from_us = now_us();
    std::int64_t empty_since_us = -1;
    while (!end_requested()) {
      const std::int64_t now = now_us();
      const std::size_t in_flight = ports_.line.bytes_in_flight();
      if (in_flight != 0) {
        empty_since_us = -1;
      } else if (empty_since_us < 0) {
        empty_since_us = now;
      }
      if (empty_since_us >= 0 && now - empty_since_us >= kDrainSettle_us &&
          now - from_us >= at_least_us)
        return;
      if (now - from_us >= kDrainLimit_us) {
        log("q47sim: the terminal has not taken the last " + std::to_string(in_flight) +
            " bytes sent");
        return;
      }
      listen(listener, now + kDrainPoll_us);
    }
  }

  // After a stop that was asked for: the line stays open, and the terminal is heard, until an
  // end is asked for.
  void hold(Simulator& listener, bool with_notes) {
    while (!end_requested()) {
      listen(listener, now_us() + kLongestWait_ms * 1000);
      if (with_notes) print_notes(listener.take_notes(), now_us());
    }
  }

  void log(const std::string& line) const { ports_.log.log(line); }

 private:
  // A terminal silent for kTerminalGone_us has gone: the line is made ready for the next one.
  void forget_gone_terminal() {
    if (!started_ || now_us() - last_heard_us_ < kTerminalGone_us) return;
    ports_.line.reset_for_next_terminal();
    last_heard_us_ = now_us();
  }

  const SimOptions& options_;
  RunnerPorts& ports_;
  std::int64_t start_us_;
  bool started_ = false;
  std::int64_t last_heard_us_ = 0;
};

std::string sent_report(const FaultCounts& c) {
  char text[256];
  std::snprintf(
      text, sizeof text,
      "q47sim: sent %llu good frames, %llu with a bad checksum, %llu cut, %llu garbage bytes; "
      "%llu frames withheld by silences",
      static_cast<unsigned long long>(c.frames), static_cast<unsigned long long>(c.bad_checksum),
      static_cast<unsigned long long>(c.cut), static_cast<unsigned long long>(c.garbage_bytes),
      static_cast<unsigned long long>(c.withheld));
  return text;
}

}  // namespace

int run_simulation(const SimOptions& options, RunnerPorts ports, std::optional<Scenario> scenario) {
  Simulator simulator(options.config, std::move(scenario));
  Runner runner(options, ports);
  if (!options.wait_for_terminal) runner.start();
  while (!runner.end_requested() && !runner.stop_sending_requested()) {
    const auto input = runner.wait_for_input(simulator.next_event_us());
    if (!runner.started()) continue;
    const std::int64_t now = runner.now_us();
    runner.print_messages(simulator.receive(input, now));
    for (const auto& transmission : simulator.run_until(now)) runner.send(transmission.bytes);
    runner.print_notes(simulator.take_notes(), now);
  }
  const bool stopped = !runner.end_requested();
  if (stopped) runner.drain(simulator, 0);
  runner.log(sent_report(simulator.fault_counts()));
  if (stopped) runner.hold(simulator, true);
  return 0;
}

int run_replay(const SimOptions& options, RunnerPorts ports,
               const std::vector<RecordedChunk>& chunks) {
  Runner runner(options, ports);
  Simulator listener(options.config);  // only decodes what the terminal sends
  if (!options.wait_for_terminal) runner.start();
  std::size_t next = 0;
  const std::int64_t first_us = chunks.empty() ? 0 : chunks.front().time_us;
  while (!runner.end_requested() && !runner.stop_sending_requested() && next < chunks.size()) {
    const auto input = runner.wait_for_input(chunks[next].time_us - first_us);
    if (!runner.started()) continue;
    runner.print_messages(listener.receive(input, runner.now_us()));
    while (next < chunks.size() && chunks[next].time_us - first_us <= runner.now_us()) {
      runner.send(chunks[next++].bytes);
    }
  }
  const bool stopped = !runner.end_requested() && next < chunks.size();
  // The terminal reads the last bytes after we wrote them; closing the line at once would
  // throw away what it has not read yet.
  if (runner.started()) runner.drain(listener, kReplayLinger_us);
  runner.log("q47sim: replayed " + std::to_string(next) + " of " + std::to_string(chunks.size()) +
             " reads");
  if (stopped) runner.hold(listener, false);
  return next == chunks.size() ? 0 : 1;
}

}  // namespace q47::sim
