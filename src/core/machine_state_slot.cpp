#include "core/machine_state_slot.h"

namespace q47 {

void MachineStateSlot::publish(const MachineState& state,
                               std::chrono::nanoseconds wall_minus_mono) {
  // Only this thread writes the snapshot, so it may compare without the lock: the readers only
  // read it too.
  if (snapshot_.generation != 0 && snapshot_.state == state) return;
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
