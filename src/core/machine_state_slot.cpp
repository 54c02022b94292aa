#include "core/machine_state_slot.h"

namespace q47 {

void MachineStateSlot::publish(const MachineState& state,
                               std::chrono::nanoseconds wall_minus_mono) {
  // Only this thread writes the snapshot, so it may compare without the lock: the readers only
  // read it too. The same state goes again when the wall clock was set meanwhile (a panel PC
  // without a battery-backed clock gets its date from the network after it started), so that
  // the dates the readers make from it are right without waiting for a change.
  const auto clock_set = wall_minus_mono - snapshot_.wall_minus_mono;
  const bool same_clock = clock_set < kWallClockSet && clock_set > -kWallClockSet;
  if (snapshot_.generation != 0 && snapshot_.state == state && same_clock) return;
  const std::lock_guard<std::mutex> hold(mutex_);
  snapshot_.state = state;
  snapshot_.wall_minus_mono = wall_minus_mono;
  ++snapshot_.generation;
}

std::uint64_t MachineStateSlot::generation() const {
  const std::lock_guard<std::mutex> hold(mutex_);
  return snapshot_.generation;
}

bool MachineStateSlot::copy_newer(std::uint64_t have, MachineStateSnapshot& out) const {
  const std::lock_guard<std::mutex> hold(mutex_);
  if (snapshot_.generation == have) return false;
  out = snapshot_;
  return true;
}

}  // namespace q47
