/*
 * Runs the callback on its own thread at deadlines computed from one start time, with stopping_,
 * guarded by the mutex, ending the wait.
 */
#include "platform/tick_thread.h"

#include <chrono>
#include <utility>

#include "platform/system_clock.h"

namespace q47 {

std::int64_t tick_offset_ns(std::uint64_t k) {
  // The product outgrows 64 bits after about 281,000 ticks, some 4.3 hours, hence 128 bits. Tick 1
  // gives about 54.925 ms.
  const unsigned __int128 ns = static_cast<unsigned __int128>(k) * 65536u * 1000000000u / 1193182u;
  return static_cast<std::int64_t>(ns);
}

TickThread::TickThread(std::function<void()> on_tick) : on_tick_(std::move(on_tick)) {}

TickThread::~TickThread() { stop(); }

void TickThread::start() {
  if (thread_.joinable()) return;
  stopping_ = false;
  thread_ = std::thread([this] { run(); });
}

void TickThread::stop() {
  {
    std::lock_guard hold(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void TickThread::run() {
  const MonoTime start = monotonic_now();
  std::unique_lock hold(mutex_);
  for (std::uint64_t k = 1;; ++k) {
    const auto deadline = steady_time(start + std::chrono::nanoseconds(tick_offset_ns(k)));
    if (wake_.wait_until(hold, deadline, [this] { return stopping_; })) return;
    // Released during the callback so that stop() can set its flag meanwhile; its join still waits
    // for the callback to return.
    hold.unlock();
    on_tick_();
    hold.lock();
  }
}

}  // namespace q47
