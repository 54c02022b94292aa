// Runs the simulated controller into the terminal's receiver on virtual time: every byte
// reaches `Com` at the moment it would arrive at 115200 baud 8E1, and `Timer` runs at the tick
// times in between, as the serial and tick threads would call them.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "link/test_support.h"
#include "sim/frame_scheduler.h"
#include "sim/simulator.h"

namespace q47::test {

inline constexpr double kTick_us = 65536.0 * 1e6 / 1193182.0;

class VirtualLine {
 public:
  // Called after each byte with the byte's arrival time (for recordings).
  std::function<void(std::int64_t, u8)> on_byte;
  // Called whenever the receiver accepted another frame.
  std::function<void()> on_accept;

  // Delivers `bytes`, starting at `at_us`, one byte time apart.
  void deliver(std::int64_t at_us, const std::vector<u8>& bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      deliver_byte(at_us + static_cast<std::int64_t>(
                               std::llround((static_cast<double>(i) * sim::kByteTime).count())),
                   bytes[i]);
    }
  }

  void deliver_byte(std::int64_t at_us, u8 byte) {
    ticks_until(at_us);
    const auto before = link_stats().frames_accepted;
    feed(std::span<const u8>(&byte, 1));
    if (on_byte) on_byte(at_us, byte);
    if (on_accept && link_stats().frames_accepted != before) on_accept();
  }

  // Runs the ticks due up to `now_us`.
  void ticks_until(std::int64_t now_us) {
    while (static_cast<double>(next_tick_) * kTick_us <= static_cast<double>(now_us)) {
      ticks(1);
      ++next_tick_;
    }
  }

  // Runs the simulator up to `until_us` into the receiver.
  void run(sim::Simulator& simulator, std::int64_t until_us, std::int64_t step_us = 10'000) {
    for (std::int64_t now = now_us_; now <= until_us; now += step_us) {
      for (const auto& t : simulator.run_until(now)) deliver(t.at_us, t.bytes);
      ticks_until(now);
      now_us_ = now + step_us;
    }
  }

 private:
  std::uint64_t next_tick_ = 1;
  std::int64_t now_us_ = 0;
};

}  // namespace q47::test
