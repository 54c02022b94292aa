// The machine's state, handed from the display loop to the threads that serve it (the remote
// view, the MTConnect agent), like the picture (core/view_picture.h). The loop publishes the
// state it computed each pass; the slot takes it under a short lock only when it differs from
// the one it holds, so an unchanged machine costs a comparison and no lock. A reader copies the
// state out when its generation is newer than the one it has; a slow reader skips states and
// nothing queues. The loop never waits for a reader beyond that copy.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>

#include "common/clock.h"
#include "core/machine_state.h"

namespace q47 {

struct MachineStateSnapshot {
  MachineState state;
  // The wall clock's offset from the monotonic clock of the state's times, taken by the loop
  // when it published this state: wall_time(state.since.screen, wall_minus_mono) is a date.
  std::chrono::nanoseconds wall_minus_mono{};
  std::uint64_t generation = 0;  // 1 for the first state published, 0 before it
};

class MachineStateSlot {
 public:
  // Display loop (one thread only): `state` becomes the newest, if it differs from the newest.
  void publish(const MachineState& state, std::chrono::nanoseconds wall_minus_mono);
  // How far the wall clock's offset may drift before an unchanged state goes again.
  static constexpr std::chrono::milliseconds kWallClockSet{100};
  // Any thread: the newest state's generation (0 before the first).
  std::uint64_t generation() const;
  // Any thread: copies the newest state into `out` when its generation differs from `have`.
  bool copy_newer(std::uint64_t have, MachineStateSnapshot& out) const;

 private:
  mutable std::mutex mutex_;
  MachineStateSnapshot snapshot_;
};

}  // namespace q47
