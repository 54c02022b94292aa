// The simulator's run on its line, on virtual time: a fake line whose terminal speaks at given
// times and takes what is written after a delay (or never), and a clock that the line's waits
// move on.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sim/runner.h"

namespace q47::sim {
namespace {

using namespace std::chrono_literals;

constexpr MonoTime kNever = MonoTime::max();
// Virtual time does not start at 0, so that a time taken as absolute instead of relative shows.
constexpr MonoTime kT0 = 1000s;
const std::vector<u8> kStatus = {0x0F, 0x01};  // switch 0, no key held

// A time in microseconds, for comparisons within a tolerance.
double micros(std::chrono::nanoseconds time) {
  return std::chrono::duration<double, std::micro>(time).count();
}

struct VirtualClock : Clock {
  MonoTime time = kT0;
  MonoTime now() const override { return time; }
};

class FakeLine : public LinePort {
 public:
  explicit FakeLine(VirtualClock& clock) : clock_(clock) {}

  // The terminal's bytes at their virtual times, in order.
  std::vector<std::pair<MonoTime, std::vector<u8>>> incoming;
  // How long the terminal takes to read what was written; nullopt: it never reads.
  std::optional<std::chrono::microseconds> read_delay = 0us;

  struct Write {
    MonoTime at;
    std::size_t size;
  };
  std::vector<Write> writes;
  std::vector<MonoTime> resets;

  // The terminal's status every `period` from `from` to `until`.
  void speak(MonoTime from, MonoTime until, std::chrono::microseconds period) {
    for (MonoTime at = from; at <= until; at += period) incoming.emplace_back(at, kStatus);
  }

  std::vector<u8> wait_for_bytes(int timeout_ms) override {
    const MonoTime deadline = clock_.time + std::chrono::milliseconds{timeout_ms};
    if (next_ < incoming.size() && incoming[next_].first <= deadline) {
      clock_.time = std::max(clock_.time, incoming[next_].first);
      return incoming[next_++].second;
    }
    clock_.time = deadline;
    return {};
  }
  void write(std::span<const u8> bytes) override { writes.push_back({clock_.time, bytes.size()}); }
  std::size_t bytes_in_flight() override {
    std::size_t in_flight = 0;
    for (const Write& w : writes) {
      if (!read_delay || w.at + *read_delay > clock_.time) in_flight += w.size;
    }
    return in_flight;
  }
  void reset_for_next_terminal() override { resets.push_back(clock_.time); }

 private:
  VirtualClock& clock_;
  std::size_t next_ = 0;
};

struct LogLine {
  MonoTime at;
  std::string text;
};

// One run: the fake line and clock, the log with the virtual time of each line, and the times at
// which stop and end are asked for.
struct VirtualRun : LogPort, RequestPort {
  RunnerPorts ports() { return {line, clock, *this, *this}; }
  void log(const std::string& text) override { logged_lines.push_back({clock.time, text}); }
  bool end_requested() const override { return clock.time >= end_at; }
  bool stop_sending_requested() const override { return clock.time >= stop_at; }

  // The log lines that start with `prefix`.
  std::vector<LogLine> logged(const std::string& prefix) const {
    std::vector<LogLine> found;
    for (const LogLine& l : logged_lines) {
      if (l.text.rfind(prefix, 0) == 0) found.push_back(l);
    }
    return found;
  }

  VirtualClock clock;
  FakeLine line{clock};
  std::vector<LogLine> logged_lines;
  MonoTime end_at = kNever;
  MonoTime stop_at = kNever;
  SimOptions options;
};

TEST(SimRunner, ClockStartsAtTheTerminalsFirstMessageUnlessToldNotToWait) {
  for (const bool wait : {true, false}) {
    SCOPED_TRACE(wait ? "waiting" : "--no-wait");
    VirtualRun run;
    run.line.speak(kT0 + 2500ms, kT0 + 3s, 1s);
    run.end_at = kT0 + 3500ms;
    run.options.wait_for_terminal = wait;
    EXPECT_EQ(run_simulation(run.options, run.ports(), std::nullopt), 0);

    const auto& writes = run.line.writes;
    ASSERT_FALSE(writes.empty());
    const MonoTime start = writes.front().at;
    EXPECT_EQ(start, wait ? kT0 + 2500ms : kT0);
    EXPECT_EQ(run.logged("q47sim: the terminal speaks; starting").size(), wait ? 1u : 0u);
    // A status frame every 50 ms, and the others between them.
    const auto first_second = std::count_if(
        writes.begin(), writes.end(), [&](const FakeLine::Write& w) { return w.at < start + 1s; });
    EXPECT_GE(first_second, 30);
  }
}

TEST(SimRunner, LineIsMadeReadyForTheNextTerminalAfterFourSilentSeconds) {
  struct Case {
    const char* what;
    std::chrono::seconds speaks_until;
    std::vector<std::chrono::seconds> resets;
  };
  const Case cases[] = {
      {"speaking every 3 s", 30s, {}},
      {"gone at 6 s", 6s, {10s, 14s, 18s}},
      {"gone after its first message", 0s, {4s, 8s, 12s, 16s}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VirtualRun run;
    run.line.speak(kT0, kT0 + c.speaks_until, 3s);
    run.end_at = kT0 + 19s;
    run_simulation(run.options, run.ports(), std::nullopt);
    const auto& resets = run.line.resets;
    ASSERT_EQ(resets.size(), c.resets.size());
    for (std::size_t i = 0; i < resets.size(); ++i)
      EXPECT_NEAR(micros(resets[i] - kT0), micros(c.resets[i]), 60'000.0);
  }
}

// The soak's ending: stop sending, let the terminal take what is on the line, report, and keep
// the line open (and the terminal heard) until the end.
TEST(SimRunner, StopSendingReportsOnceTheTerminalHasTakenEveryByteAndKeepsTheLineOpen) {
  VirtualRun run;
  run.options.verbose = true;
  run.line.speak(kT0, kT0 + 20s, 1s);
  run.line.read_delay = 300ms;
  run.stop_at = kT0 + 5s;
  run.end_at = kT0 + 20s;
  EXPECT_EQ(run_simulation(run.options, run.ports(), std::nullopt), 0);
  EXPECT_GE(run.clock.time, run.end_at);

  ASSERT_FALSE(run.line.writes.empty());
  const MonoTime last_write = run.line.writes.back().at;
  EXPECT_LT(last_write, run.stop_at + 60ms);
  const auto reports = run.logged("q47sim: sent ");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].text, "q47sim: sent " + std::to_string(run.line.writes.size()) +
                                 " good frames, 0 with a bad checksum, 0 cut, 0 garbage bytes; "
                                 "0 frames withheld by silences");
  // Taken 300 ms after the last write, then nothing in flight for the settling time.
  EXPECT_GE(reports[0].at, last_write + 300ms + kDrainSettle);
  EXPECT_LT(reports[0].at, last_write + 300ms + kDrainSettle + 60ms);
  // The terminal is still heard after the report, stamped with the time since the start.
  const auto heard = run.logged("   15.000 s  status: switch 0 (manual), no key held (0x0F 0x01)");
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_GT(heard[0].at, reports[0].at);
}

TEST(SimRunner, StopSendingGivesUpWaitingForATerminalThatDoesNotRead) {
  VirtualRun run;
  run.options.wait_for_terminal = false;
  run.line.read_delay = std::nullopt;
  run.stop_at = kT0 + 2s;
  run.end_at = kT0 + 30s;
  run_simulation(run.options, run.ports(), std::nullopt);
  std::size_t written = 0;
  for (const auto& w : run.line.writes) written += w.size;
  const auto given_up = run.logged("q47sim: the terminal has not taken");
  ASSERT_EQ(given_up.size(), 1u);
  EXPECT_EQ(given_up[0].text, "q47sim: the terminal has not taken the last " +
                                  std::to_string(written) + " bytes sent");
  EXPECT_NEAR(micros(given_up[0].at - run.stop_at), micros(kDrainLimit), 60'000.0);
  EXPECT_EQ(run.logged("q47sim: sent ").size(), 1u);
}

TEST(SimRunner, EndWhileSendingReportsAtOnce) {
  VirtualRun run;
  run.line.speak(kT0, kT0 + 20s, 1s);
  run.line.read_delay = std::nullopt;
  run.end_at = kT0 + 2s;
  EXPECT_EQ(run_simulation(run.options, run.ports(), std::nullopt), 0);
  EXPECT_LT(run.clock.time, run.end_at + 60ms);
  ASSERT_FALSE(run.logged_lines.empty());
  EXPECT_EQ(run.logged_lines.back().text.rfind("q47sim: sent ", 0), 0u);
}

TEST(SimRunner, ReplaySendsEachReadAtItsRecordedTimeAndEndsOnceTheTerminalHasTakenThem) {
  const std::vector<RecordedChunk> chunks = {{5s, {0xAA}}, {5200ms, {0x5A, 0x00}}, {6s, {0xFC}}};
  struct Case {
    const char* what;
    std::optional<std::chrono::microseconds> read_delay;
    MonoTime stop_at, end_at;  // from the terminal's first message, at 1 s
    std::vector<MonoTime> writes;
    std::string report;
    int status;
    MonoTime returns_at;
  };
  const std::vector<MonoTime> all = {0s, 200ms, 1s};
  const Case cases[] = {
      {"a quick terminal: the line lingers 1 s", 0us, kNever, kNever, all,
       "q47sim: replayed 3 of 3 reads", 0, 2s},
      {"a slow terminal: until it has read, and the settling time", 1500ms, kNever, kNever, all,
       "q47sim: replayed 3 of 3 reads", 0, 1s + 1500ms + kDrainSettle},
      {"stopped: report, then the line stays open until the end",
       0us,
       500ms,
       5s,
       {0s, 200ms},
       "q47sim: replayed 2 of 3 reads",
       1,
       5s},
      {"ended: report at once",
       std::nullopt,
       kNever,
       500ms,
       {0s, 200ms},
       "q47sim: replayed 2 of 3 reads",
       1,
       500ms},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VirtualRun run;
    const MonoTime start = kT0 + 1s;
    run.line.speak(start, start + 10s, 1s);
    run.line.read_delay = c.read_delay;
    run.stop_at = c.stop_at == kNever ? kNever : start + c.stop_at;
    run.end_at = c.end_at == kNever ? kNever : start + c.end_at;
    EXPECT_EQ(run_replay(run.options, run.ports(), chunks), c.status);
    std::vector<MonoTime> writes;
    for (const auto& w : run.line.writes) writes.push_back(w.at - start);
    EXPECT_EQ(writes, c.writes);
    EXPECT_EQ(run.logged("q47sim: replayed").size(), 1u);
    EXPECT_EQ(run.logged_lines.back().text, c.report);
    EXPECT_NEAR(micros(run.clock.time - start), micros(c.returns_at), 101'000.0);
  }
}

}  // namespace
}  // namespace q47::sim
