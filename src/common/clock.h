// Monotonic time, the one time type of every timer in the programs (frame pacing, the link's
// silence, the title's notices, the pointer's idle time, the remote view's rates, the simulator),
// and the one port that tells it. Only the platform's adapter reads the system's clock; tests
// and the simulator's virtual time move a `ManualClock`.
#pragma once

#include <atomic>
#include <chrono>

namespace q47 {

// A point on a monotonic clock, as the time since that clock's own (arbitrary) start.
using MonoTime = std::chrono::nanoseconds;

class Clock {
 public:
  virtual ~Clock() = default;
  virtual MonoTime now() const = 0;
};

// A clock that stands still until it is moved; other threads may read it meanwhile.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(MonoTime start = MonoTime{0}) : now_(start.count()) {}
  MonoTime now() const override { return MonoTime{now_.load()}; }
  void set(MonoTime at) { now_.store(at.count()); }
  void advance(MonoTime by) { now_.fetch_add(by.count()); }

 private:
  std::atomic<MonoTime::rep> now_;
};

}  // namespace q47
