/*
 * Reads and sleeps on CLOCK_MONOTONIC, so setting the wall clock moves no deadline.
 */
#include "platform/system_clock.h"

#include <time.h>

#include <cerrno>

namespace q47 {

MonoTime monotonic_now() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

std::chrono::nanoseconds wall_minus_monotonic() {
  timespec wall{};
  clock_gettime(CLOCK_REALTIME, &wall);
  return std::chrono::seconds(wall.tv_sec) + std::chrono::nanoseconds(wall.tv_nsec) -
         monotonic_now();
}

bool sleep_until(MonoTime deadline) {
  // The cast truncates, leaving the rest for tv_nsec: 2.5 s becomes 2 and 500000000.
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(deadline);
  const timespec until{static_cast<time_t>(seconds.count()),
                       static_cast<long>((deadline - seconds).count())};
  // The error comes back as the result, not in errno; false means a signal cut the sleep short.
  return clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) != EINTR;
}

// Relies on steady_clock sharing CLOCK_MONOTONIC's epoch.
std::chrono::steady_clock::time_point steady_time(MonoTime at) {
  return std::chrono::steady_clock::time_point(
      std::chrono::duration_cast<std::chrono::steady_clock::duration>(at));
}

}  // namespace q47
