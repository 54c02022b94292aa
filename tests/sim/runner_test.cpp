// The simulator's run on its line, on virtual time: a fake line whose terminal speaks at given
// times and takes what is written after a delay (or never), and a clock that the line's waits
// move on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sim/runner.h"

namespace q47::sim {
namespace {

constexpr std::int64_t kSecond = 1'000'000;
constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();
// Virtual time does not start at 0, so that a time taken as absolute instead of relative shows.
constexpr std::int64_t kT0 = 1000 * kSecond;
const std::vector<u8> kStatus = {0x0F, 0x01};  // switch 0, no key held

struct VirtualClock : Clock {
  std::int64_t us = kT0;
  MonoTime now() const override { return std::chrono::microseconds(us); }
};

class FakeLine : public LinePort {
 public:
  explicit FakeLine(VirtualClock& clock) : clock_(clock) {}

  // The terminal's bytes at their virtual times, in order.
  std::vector<std::pair<std::int64_t, std::vector<u8>>> incoming;
  // How long the terminal takes to read what was written; nullopt: it never reads.
  std::optional<std::int64_t> read_delay_us = 0;

  struct Write {
    std::int64_t at_us;
    std::size_t size;
  };
  std::vector<Write> writes;
  std::vector<std::int64_t> resets;

  // The terminal's status every `period_us` from `from_us` to `until_us`.
  void speak(std::int64_t from_us, std::int64_t until_us, std::int64_t period_us) {
    for (std::int64_t at = from_us; at <= until_us; at += period_us)
      incoming.emplace_back(at, kStatus);
  }

  std::vector<u8> wait_for_bytes(int timeout_ms) override {
    const std::int64_t deadline = clock_.us + std::int64_t{timeout_ms} * 1000;
    if (next_ < incoming.size() && incoming[next_].first <= deadline) {
      clock_.us = std::max(clock_.us, incoming[next_].first);
      return incoming[next_++].second;
    }
    clock_.us = deadline;
    return {};
  }
  void write(std::span<const u8> bytes) override { writes.push_back({clock_.us, bytes.size()}); }
  std::size_t bytes_in_flight() override {
    std::size_t in_flight = 0;
    for (const Write& w : writes) {
      if (!read_delay_us || w.at_us + *read_delay_us > clock_.us) in_flight += w.size;
    }
    return in_flight;
  }
  void reset_for_next_terminal() override { resets.push_back(clock_.us); }

 private:
  VirtualClock& clock_;
  std::size_t next_ = 0;
};

struct LogLine {
  std::int64_t at_us;
  std::string text;
};

// One run: the fake line and clock, the log with the virtual time of each line, and the times at
// which stop and end are asked for.
struct VirtualRun : LogPort, RequestPort {
  RunnerPorts ports() { return {line, clock, *this, *this}; }
  void log(const std::string& text) override { logged_lines.push_back({clock.us, text}); }
  bool end_requested() const override { return clock.us >= end_at; }
  bool stop_sending_requested() const override { return clock.us >= stop_at; }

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
  std::int64_t end_at = kNever;
  std::int64_t stop_at = kNever;
  SimOptions options;
};

TEST(SimRunner, ClockStartsAtTheTerminalsFirstMessageUnlessToldNotToWait) {
  for (const bool wait : {true, false}) {
    SCOPED_TRACE(wait ? "waiting" : "--no-wait");
    VirtualRun run;
    run.line.speak(kT0 + 2500'000, kT0 + 3 * kSecond, kSecond);
    run.end_at = kT0 + 3500'000;
    run.options.wait_for_terminal = wait;
    EXPECT_EQ(run_simulation(run.options, run.ports(), std::nullopt), 0);

    const auto& writes = run.line.writes;
    ASSERT_FALSE(writes.empty());
    const std::int64_t start = writes.front().at_us;
    EXPECT_EQ(start, wait ? kT0 + 2500'000 : kT0);
    EXPECT_EQ(run.logged("q47sim: the terminal speaks; starting").size(), wait ? 1u : 0u);
    // A status frame every 50 ms, and the others between them.
    const auto first_second =
        std::count_if(writes.begin(), writes.end(),
                      [&](const FakeLine::Write& w) { return w.at_us < start + kSecond; });
    EXPECT_GE(first_second, 30);
  }
}

TEST(SimRunner, LineIsMadeReadyForTheNextTerminalAfterFourSilentSeconds) {
  struct Case {
    const char* what;
    std::int64_t speaks_until_us;
    std::vector<std::int64_t> resets_us;
  };
  const Case cases[] = {
      {"speaking every 3 s", 30 * kSecond, {}},
      {"gone at 6 s", 6 * kSecond, {10 * kSecond, 14 * kSecond, 18 * kSecond}},
      {"gone after its first message", 0, {4 * kSecond, 8 * kSecond, 12 * kSecond, 16 * kSecond}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VirtualRun run;
    run.line.speak(kT0, kT0 + c.speaks_until_us, 3 * kSecond);
    run.end_at = kT0 + 19 * kSecond;
    run_simulation(run.options, run.ports(), std::nullopt);
    const auto& resets = run.line.resets;
    ASSERT_EQ(resets.size(), c.resets_us.size());
    for (std::size_t i = 0; i < resets.size(); ++i) {
      EXPECT_NEAR(static_cast<double>(resets[i] - kT0), static_cast<double>(c.resets_us[i]),
                  60'000.0);
    }
  }
}

// The soak's ending: stop sending, let the terminal take what is on the line, report, and keep
// the line open (and the terminal heard) until the end.
TEST(SimRunner, StopSendingReportsOnceTheTerminalHasTakenEveryByteAndKeepsTheLineOpen) {
  VirtualRun run;
  run.options.verbose = true;
  run.line.speak(kT0, kT0 + 20 * kSecond, kSecond);
  run.line.read_delay_us = 300'000;
  run.stop_at = kT0 + 5 * kSecond;
  run.end_at = kT0 + 20 * kSecond;
  EXPECT_EQ(run_simulation(run.options, run.ports(), std::nullopt), 0);
  EXPECT_GE(run.clock.us, run.end_at);

  ASSERT_FALSE(run.line.writes.empty());
  const std::int64_t last_write = run.line.writes.back().at_us;
  EXPECT_LT(last_write, run.stop_at + 60'000);
  const auto reports = run.logged("q47sim: sent ");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].text, "q47sim: sent " + std::to_string(run.line.writes.size()) +
                                 " good frames, 0 with a bad checksum, 0 cut, 0 garbage bytes; "
                                 "0 frames withheld by silences");
  // Taken 300 ms after the last write, then nothing in flight for the settling time.
  EXPECT_GE(reports[0].at_us, last_write + 300'000 + kDrainSettle_us);
  EXPECT_LT(reports[0].at_us, last_write + 300'000 + kDrainSettle_us + 60'000);
  // The terminal is still heard after the report, stamped with the time since the start.
  const auto heard = run.logged("   15.000 s  status: switch 0 (manual), no key held (0x0F 0x01)");
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_GT(heard[0].at_us, reports[0].at_us);
}

TEST(SimRunner, StopSendingGivesUpWaitingForATerminalThatDoesNotRead) {
  VirtualRun run;
  run.options.wait_for_terminal = false;
  run.line.read_delay_us = std::nullopt;
  run.stop_at = kT0 + 2 * kSecond;
  run.end_at = kT0 + 30 * kSecond;
  run_simulation(run.options, run.ports(), std::nullopt);
  std::size_t written = 0;
  for (const auto& w : run.line.writes) written += w.size;
  const auto given_up = run.logged("q47sim: the terminal has not taken");
  ASSERT_EQ(given_up.size(), 1u);
  EXPECT_EQ(given_up[0].text, "q47sim: the terminal has not taken the last " +
                                  std::to_string(written) + " bytes sent");
  EXPECT_NEAR(static_cast<double>(given_up[0].at_us - run.stop_at),
              static_cast<double>(kDrainLimit_us), 60'000.0);
  EXPECT_EQ(run.logged("q47sim: sent ").size(), 1u);
}

TEST(SimRunner, EndWhileSendingReportsAtOnce) {
  VirtualRun run;
  run.line.speak(kT0, kT0 + 20 * kSecond, kSecond);
  run.line.read_delay_us = std::nullopt;
  run.end_at = kT0 + 2 * kSecond;
  EXPECT_EQ(run_simulation(run.options, run.ports(), std::nullopt), 0);
  EXPECT_LT(run.clock.us, run.end_at + 60'000);
  ASSERT_FALSE(run.logged_lines.empty());
  EXPECT_EQ(run.logged_lines.back().text.rfind("q47sim: sent ", 0), 0u);
}

TEST(SimRunner, ReplaySendsEachReadAtItsRecordedTimeAndEndsOnceTheTerminalHasTakenThem) {
  const std::vector<RecordedChunk> chunks = {
      {5 * kSecond, {0xAA}}, {5200'000, {0x5A, 0x00}}, {6 * kSecond, {0xFC}}};
  struct Case {
    const char* what;
    std::optional<std::int64_t> read_delay_us;
    std::int64_t stop_at_us, end_at_us;  // from the terminal's first message, at 1 s
    std::vector<std::int64_t> writes_us;
    std::string report;
    int status;
    std::int64_t returns_at_us;
  };
  const std::vector<std::int64_t> all = {0, 200'000, kSecond};
  const Case cases[] = {
      {"a quick terminal: the line lingers 1 s", 0, kNever, kNever, all,
       "q47sim: replayed 3 of 3 reads", 0, 2 * kSecond},
      {"a slow terminal: until it has read, and the settling time", 1500'000, kNever, kNever, all,
       "q47sim: replayed 3 of 3 reads", 0, kSecond + 1500'000 + kDrainSettle_us},
      {"stopped: report, then the line stays open until the end",
       0,
       500'000,
       5 * kSecond,
       {0, 200'000},
       "q47sim: replayed 2 of 3 reads",
       1,
       5 * kSecond},
      {"ended: report at once",
       std::nullopt,
       kNever,
       500'000,
       {0, 200'000},
       "q47sim: replayed 2 of 3 reads",
       1,
       500'000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VirtualRun run;
    const std::int64_t start = kT0 + kSecond;
    run.line.speak(start, start + 10 * kSecond, kSecond);
    run.line.read_delay_us = c.read_delay_us;
    run.stop_at = c.stop_at_us == kNever ? kNever : start + c.stop_at_us;
    run.end_at = c.end_at_us == kNever ? kNever : start + c.end_at_us;
    EXPECT_EQ(run_replay(run.options, run.ports(), chunks), c.status);
    std::vector<std::int64_t> writes;
    for (const auto& w : run.line.writes) writes.push_back(w.at_us - start);
    EXPECT_EQ(writes, c.writes_us);
    EXPECT_EQ(run.logged("q47sim: replayed").size(), 1u);
    EXPECT_EQ(run.logged_lines.back().text, c.report);
    EXPECT_NEAR(static_cast<double>(run.clock.us - start), static_cast<double>(c.returns_at_us),
                101'000.0);
  }
}

}  // namespace
}  // namespace q47::sim
