// The tick source: a thread that calls its function at 1193182 / 65536 Hz (about 18.2065 Hz).
// Deadlines are counted from the start on the monotonic clock (the k-th tick is due at start +
// k * 65536 / 1193182 s), so ticks do not drift; a late thread catches up tick by tick.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace q47 {

class TickThread {
 public:
  explicit TickThread(std::function<void()> on_tick);
  ~TickThread();
  TickThread(const TickThread&) = delete;
  TickThread& operator=(const TickThread&) = delete;

  void start();
  // Returns promptly, also in the middle of a tick period.
  void stop();

 private:
  void run();

  std::function<void()> on_tick_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
};

// Offset of tick `k` from the start, in nanoseconds: k * 65536 * 10^9 / 1193182, exact.
std::int64_t tick_offset_ns(std::uint64_t k);

}  // namespace q47
