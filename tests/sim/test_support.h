// Runs the simulated controller into the terminal's receiver on virtual time: every byte
// reaches `Com` at the moment it would arrive at 115200 baud 8E1, and `Timer` runs at the tick
// times in between, as the serial and tick threads would call them.
#pragma once

#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "common/clock.h"
#include "link/test_support.h"
#include "sim/frame_scheduler.h"
#include "sim/simulator.h"

namespace q47::test {

inline constexpr std::chrono::duration<double, std::micro> kTick{65536.0 * 1e6 / 1193182.0};

class VirtualLine {
 public:
  // Called after each byte with the byte's arrival time (for recordings).
  std::function<void(MonoTime, u8)> on_byte;
  // Called whenever the receiver accepted another frame.
  std::function<void()> on_accept;

  // Delivers `bytes`, starting at `at`, one byte time apart.
  void deliver(MonoTime at, const std::vector<u8>& bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      deliver_byte(at + std::chrono::microseconds{std::llround(
                            (static_cast<double>(i) * sim::kByteTime).count())},
                   bytes[i]);
    }
  }

  void deliver_byte(MonoTime at, u8 byte) {
    ticks_until(at);
    const auto before = link_stats().frames_accepted;
    feed(std::span<const u8>(&byte, 1));
    if (on_byte) on_byte(at, byte);
    if (on_accept && link_stats().frames_accepted != before) on_accept();
  }

  // Runs the ticks due up to `now`.
  void ticks_until(MonoTime now) {
    const std::chrono::duration<double, std::micro> until = now;
    while (static_cast<double>(next_tick_) * kTick <= until) {
      ticks(1);
      ++next_tick_;
    }
  }

  // Runs the simulator up to `until` into the receiver.
  void run(sim::Simulator& simulator, MonoTime until,
           std::chrono::microseconds step = std::chrono::milliseconds{10}) {
    for (MonoTime now = now_; now <= until; now += step) {
      for (const auto& t : simulator.run_until(now)) deliver(t.at, t.bytes);
      ticks_until(now);
      now_ = now + step;
    }
  }

 private:
  std::uint64_t next_tick_ = 1;
  MonoTime now_{0};
};

}  // namespace q47::test
