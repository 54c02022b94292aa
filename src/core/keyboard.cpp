/*
 * Routes captured input two ways: panel keys and pointers change the holds, which are published to
 * `Fn1`..`Fn4`, while other keys and switch turns go into the queue. `captured` gates the event
 * functions, but `release_panel_keys` works at any time. The handlers take the held set before a
 * change, so that `publish` can find the difference. The `keys_changed_by` functions run the same
 * logic on copies and publish nothing.
 */
#include "core/keyboard.h"

#include <array>
#include <atomic>

#include "core/main_loop.h"
#include "link/panel_state.h"

namespace q47 {

namespace {

bool captured = false;
KeyQueue queue;
PanelKeyHolds holds;
PanelPointers pointers;

// Index k matches bit k of the held set: bit 0 is `Fn1`, bit 3 is `Fn4`.
constexpr std::array<std::atomic<std::int16_t>*, 4> kStates{&Fn1, &Fn2, &Fn3, &Fn4};

void publish(const std::bitset<4>& before) {
  const std::bitset<4> now = holds.held();
  for (std::size_t k = 0; k < kStates.size(); ++k) {
    // Compares the combined holds, so a key held by both keyboard and pointer is stored as 0 only
    // when the last of them lets go.
    if (now[k] != before[k]) kStates[k]->store(now[k] ? 1 : 0);
  }
}

// Applies the event to the given holds and pointers; the switch position it turns to, if any.
std::optional<std::uint8_t> apply(const PointerEvent& event, PanelKeyHolds& to_holds,
                                  PanelPointers& to_pointers) {
  switch (event.kind) {
    case PointerEvent::Kind::kDown: return to_pointers.down(event.id, event.at, to_holds);
    case PointerEvent::Kind::kMoved: return to_pointers.moved(event.id, event.at, to_holds);
    case PointerEvent::Kind::kUp: to_pointers.up(event.id, to_holds); return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

void InitKbd() { captured = true; }

void CloseKbd() { captured = false; }

void panel_key_event(PanelKey key, KeyMotion motion) {
  if (!captured) return;
  const std::bitset<4> before = holds.held();
  holds.keyboard(key, motion);
  publish(before);
}

void release_panel_keys() {
  holds = {};
  pointers = {};
  // Stores 0 to all four directly rather than through `publish`, so the states are cleared
  // whatever the holds said before.
  for (auto* state : kStates) state->store(0);
}

void character_typed(std::uint8_t code) {
  if (captured) queue.push_character(code);
}

void extended_key_typed(std::uint8_t scan_code) {
  if (captured) queue.push_extended(scan_code);
}

void pointer_event(const PointerEvent& event) {
  if (!captured) return;
  const std::bitset<4> before = holds.held();
  const auto position = apply(event, holds, pointers);
  publish(before);
  if (position) turn_switch_to(*position);
}

std::bitset<4> keys_changed_by(PanelKey key, KeyMotion motion) {
  if (!captured) return {};
  PanelKeyHolds trial = holds;
  trial.keyboard(key, motion);
  return trial.held() ^ holds.held();
}

std::bitset<4> keys_changed_by(const PointerEvent& event) {
  if (!captured) return {};
  PanelKeyHolds trial_holds = holds;
  PanelPointers trial_pointers = pointers;
  (void)apply(event, trial_holds, trial_pointers);
  // The exclusive or leaves the bits that differ: holds 0011 and a trial of 0001 give 0010, which
  // is F2.
  return trial_holds.held() ^ holds.held();
}

void turn_switch_to(std::uint8_t position) {
  if (!captured || position > kLastSwitchPosition) return;
  // Cursor keys still waiting at the tail are steps of earlier turns not yet taken: the switch
  // goes to `position` straight from where the keys before them leave it.
  while (queue.take_back_extended(kKeyRight) || queue.take_back_extended(kKeyLeft)) {}
  // Replays the remaining keys from `Prep`, stopping at both ends of the switch. Say `Prep` is 1,
  // the queue holds Right, some other key, Right, Right, and `position` is 0: the last two are
  // taken back, the first Right leads to 2, and two Lefts are queued.
  std::uint8_t after_queue = Prep;
  for (std::size_t i = 0; i < queue.size(); ++i) {
    // Characters are compared as well, so a typed character with the same code as a cursor key
    // counts as a step; it is not an extended key, though, and so is not taken back above.
    const std::uint8_t code = queue.acting_code(i);
    if (code == kKeyRight && after_queue < kLastSwitchPosition) ++after_queue;
    if (code == kKeyLeft && after_queue > 0) --after_queue;
  }
  for (; after_queue < position; ++after_queue) queue.push_extended(kKeyRight);
  for (; after_queue > position; --after_queue) queue.push_extended(kKeyLeft);
}

KeyQueue& key_queue() { return queue; }

void reset_keyboard() {
  captured = false;
  queue.clear();
  holds = {};
  pointers = {};
}

}  // namespace q47
