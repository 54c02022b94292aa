// The simulator's run on its line: the clock starts at the terminal's first message (unless the
// options say not to wait), frames go out at their times, the terminal's panel messages come in
// and are decoded (and logged with --verbose), and a terminal silent for too long is taken as
// gone, so that the line is made ready for the next one. A replay sends a recording's bytes at
// their recorded times instead.
//
// Sending stops at the end of a replay, or when asked (q47sim: SIGUSR1). Then the line stays
// open until the terminal has taken every byte, and the run reports what it sent. After a stop
// that was asked for, it keeps listening on the open line until it is asked to end (SIGTERM):
// so a test can stop the sender, let the terminal read and report, and then end both. An end
// asked for while sending reports at once.
//
// Everything outside comes through ports: the line, the monotonic clock, the log (standard
// output) and the requests (signals), so that the run can be driven on virtual time.
#pragma once

#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/clock.h"
#include "link/records.h"
#include "sim/options.h"
#include "sim/recording.h"
#include "sim/scenario.h"

namespace q47::sim {

// The simulator's end of the line.
class LinePort {
 public:
  virtual ~LinePort() = default;
  // Waits at most `timeout_ms` for the terminal's bytes; returns what came (empty when none).
  virtual std::vector<u8> wait_for_bytes(int timeout_ms) = 0;
  // Writes without blocking (bytes the line cannot take are dropped).
  virtual void write(std::span<const u8> bytes) = 0;
  // Bytes written that the terminal has not taken yet (on a serial device: not yet sent).
  virtual std::size_t bytes_in_flight() = 0;
  // Makes the line as new for the next terminal, once the last one has gone.
  virtual void reset_for_next_terminal() = 0;
};

// The run's log (q47sim: standard output).
class LogPort {
 public:
  virtual ~LogPort() = default;
  // One line of the log, without its line end.
  virtual void log(const std::string& line) = 0;
};

// What the run is asked to do (q47sim: by signals).
class RequestPort {
 public:
  virtual ~RequestPort() = default;
  virtual bool end_requested() const = 0;
  virtual bool stop_sending_requested() const = 0;
};

struct RunnerPorts {
  LinePort& line;
  const Clock& clock;  // the run counts whole microseconds of it
  LogPort& log;
  const RequestPort& requests;
};

// A terminal sends its status at least every 3 s; one silent this long has gone.
inline constexpr std::chrono::seconds kTerminalGone{4};
// The line stays open at least this long after the last replayed byte.
inline constexpr std::chrono::seconds kReplayLinger{1};
// Once sending has stopped, the line counts as drained when nothing has been in flight for this
// long (bytes may still be on their way into the terminal's queue when it first reads empty)...
inline constexpr std::chrono::milliseconds kDrainSettle{500};
// ...and the run stops waiting for a terminal that does not read after this long.
inline constexpr std::chrono::seconds kDrainLimit{10};

// The simulated controller on the line, until asked to end; returns the exit status.
int run_simulation(const SimOptions& options, RunnerPorts ports, std::optional<Scenario> scenario);

// The recording's bytes at their recorded times; returns the exit status (1 when stopped before
// the last read).
int run_replay(const SimOptions& options, RunnerPorts ports,
               const std::vector<RecordedChunk>& chunks);

}  // namespace q47::sim
