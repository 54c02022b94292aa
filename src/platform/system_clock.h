// The system's monotonic clock (CLOCK_MONOTONIC), the one place where the programs read the time
// of the world outside. `SystemClock` is it as the clock port (common/clock.h) for the logic;
// the platform's own waits (the frame wait, the tick thread's deadlines, the serial port's drain,
// the recorder's stamps) use the same clock through the functions below, so their time points
// and the port's are one time line.
#pragma once

#include <chrono>

#include "common/clock.h"

namespace q47 {

// The time on the system's monotonic clock.
MonoTime monotonic_now();

class SystemClock final : public Clock {
 public:
  MonoTime now() const override { return monotonic_now(); }
};

// The wall clock's offset from that clock now (the real-time clock minus the monotonic one), to
// turn its times into dates.
std::chrono::nanoseconds wall_minus_monotonic();

// Sleeps until `deadline` on that clock; false when a signal cut the wait short.
bool sleep_until(MonoTime deadline);

// The same moment as a time point of std::chrono::steady_clock, which is that clock (libstdc++
// on Linux), for the waits of the standard library and of Asio.
std::chrono::steady_clock::time_point steady_time(MonoTime at);

}  // namespace q47
