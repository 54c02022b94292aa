#include "sim/runner.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "sim/simulator.h"

namespace q47::sim {
namespace {

// How often a drain looks at what is still in flight.
constexpr std::chrono::milliseconds kDrainPoll{10};
// The longest single wait, so that requests are seen in time.
constexpr std::chrono::milliseconds kLongestWait{100};

// The run's times are whole microseconds of its clock.
MonoTime whole_microseconds(MonoTime time) {
  return std::chrono::duration_cast<std::chrono::microseconds>(time);
}

// "   12.345 s  text": a log line stamped with the run's time.
std::string stamped(MonoTime at, const std::string& text) {
  const std::chrono::duration<double> seconds =
      std::chrono::duration_cast<std::chrono::microseconds>(at);
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%9.3f s  ", seconds.count());
  return stamp + text;
}

class Runner {
 public:
  Runner(const SimOptions& options, RunnerPorts& ports)
      : options_(options), ports_(ports), start_(whole_microseconds(ports.clock.now())) {}

  // The time since the start.
  MonoTime now() const { return whole_microseconds(ports_.clock.now()) - start_; }
  bool started() const { return started_; }
  void start() {
    started_ = true;
    start_ = whole_microseconds(ports_.clock.now());
  }
  bool end_requested() const { return ports_.requests.end_requested(); }
  bool stop_sending_requested() const { return ports_.requests.stop_sending_requested(); }

  // Waits at most until `until` (or 100 ms while not started) for the terminal's bytes, and
  // returns them.
  std::vector<u8> wait_for_input(MonoTime until) {
    std::chrono::milliseconds timeout = kLongestWait;
    if (started_) {
      const MonoTime left = until - now();
      timeout = left <= MonoTime{0}
                    ? std::chrono::milliseconds{0}
                    : std::min(std::chrono::duration_cast<std::chrono::milliseconds>(left) +
                                   std::chrono::milliseconds{1},
                               kLongestWait);
    }
    auto bytes = ports_.line.wait_for_bytes(static_cast<int>(timeout.count()));
    if (!bytes.empty()) {
      if (!started_ && options_.wait_for_terminal) {
        log("q47sim: the terminal speaks; starting");
        start();
      }
      last_heard_ = now();
    }
    forget_gone_terminal();
    return bytes;
  }

  // Waits until `until` for the terminal's bytes and hands them to `simulator`.
  void listen(Simulator& simulator, MonoTime until) {
    const auto input = wait_for_input(until);
    if (started_) print_messages(simulator.receive(input, now()));
  }

  void print_messages(const std::vector<PanelMessage>& messages) const {
    if (!options_.verbose) return;
    for (const PanelMessage& m : messages) log(stamped(now(), describe(m)));
  }

  void print_notes(const std::vector<std::string>& notes, MonoTime at) const {
    for (const auto& note : notes) log(stamped(at, note));
  }

  void send(const std::vector<u8>& bytes) { ports_.line.write(bytes); }

  // After the last byte sent: the line stays open, and the terminal is heard, until nothing has
  // been in flight for kDrainSettle, for at least `at_least` and at most kDrainLimit, or until
  // an end is asked for.
  void drain(Simulator& listener, std::chrono::microseconds at_least) {
    const MonoTime from = now();
    std::optional<MonoTime> empty_since;
    while (!end_requested()) {
      const MonoTime at = now();
      const std::size_t in_flight = ports_.line.bytes_in_flight();
      if (in_flight != 0) {
        empty_since.reset();
      } else if (!empty_since) {
        empty_since = at;
      }
      if (empty_since && at - *empty_since >= kDrainSettle && at - from >= at_least) return;
      if (at - from >= kDrainLimit) {
        log("q47sim: the terminal has not taken the last " + std::to_string(in_flight) +
            " bytes sent");
        return;
      }
      listen(listener, at + kDrainPoll);
    }
  }

  // After a stop that was asked for: the line stays open, and the terminal is heard, until an
  // end is asked for.
  void hold(Simulator& listener, bool with_notes) {
    while (!end_requested()) {
      listen(listener, now() + kLongestWait);
      if (with_notes) print_notes(listener.take_notes(), now());
    }
  }

  void log(const std::string& line) const { ports_.log.log(line); }

 private:
  // A terminal silent for kTerminalGone has gone: the line is made ready for the next one.
  void forget_gone_terminal() {
    if (!started_ || now() - last_heard_ < kTerminalGone) return;
    ports_.line.reset_for_next_terminal();
    last_heard_ = now();
  }

  const SimOptions& options_;
  RunnerPorts& ports_;
  MonoTime start_;
  bool started_ = false;
  MonoTime last_heard_{0};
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
    const auto input = runner.wait_for_input(simulator.next_event());
    if (!runner.started()) continue;
    const MonoTime now = runner.now();
    runner.print_messages(simulator.receive(input, now));
    for (const auto& transmission : simulator.run_until(now)) runner.send(transmission.bytes);
    runner.print_notes(simulator.take_notes(), now);
  }
  const bool stopped = !runner.end_requested();
  if (stopped) runner.drain(simulator, std::chrono::microseconds{0});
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
  const std::chrono::microseconds first =
      chunks.empty() ? std::chrono::microseconds{0} : chunks.front().time;
  while (!runner.end_requested() && !runner.stop_sending_requested() && next < chunks.size()) {
    const auto input = runner.wait_for_input(chunks[next].time - first);
    if (!runner.started()) continue;
    runner.print_messages(listener.receive(input, runner.now()));
    while (next < chunks.size() && chunks[next].time - first <= runner.now()) {
      runner.send(chunks[next++].bytes);
    }
  }
  const bool stopped = !runner.end_requested() && next < chunks.size();
  // The terminal reads the last bytes after we wrote them; closing the line at once would
  // throw away what it has not read yet.
  if (runner.started()) runner.drain(listener, kReplayLinger);
  runner.log("q47sim: replayed " + std::to_string(next) + " of " + std::to_string(chunks.size()) +
             " reads");
  if (stopped) runner.hold(listener, false);
  return next == chunks.size() ? 0 : 1;
}

}  // namespace q47::sim
