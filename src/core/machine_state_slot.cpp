#include "core/machine_state_slot.h"

namespace q47 {

void MachineStateSlot::publish(const MachineState& state,
                               std::chrono::nanoseconds wall_minus_mono) {
  const std::lock_guard<std::mutex> hold(mutex_);
  if (snapshot_.generation != 0 && snapshot_.state == state) return;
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
