#include "core/keyboard.h"

#include <array>
#include <atomic>

#include "link/panel_state.h"

namespace q47 {

namespace {

bool captured = false;
KeyQueue queue;

std::atomic<std::int16_t>& state_of(PanelKey key) {
  static const std::array<std::atomic<std::int16_t>*, 4> states = {&Fn1, &Fn2, &Fn3, &Fn4};
  return *states[static_cast<std::size_t>(key) % states.size()];
}

}  // namespace

void InitKbd() { captured = true; }

void CloseKbd() { captured = false; }

void panel_key_event(PanelKey key, KeyMotion motion) {
  if (captured) state_of(key).store(motion == KeyMotion::kPressed ? 1 : 0);
}

void release_panel_keys() {
  for (auto* state : {&Fn1, &Fn2, &Fn3, &Fn4}) state->store(0);
}

void character_typed(std::uint8_t code) {
  if (captured) queue.push_character(code);
}

void extended_key_typed(std::uint8_t scan_code) {
  if (captured) queue.push_extended(scan_code);
}

KeyQueue& key_queue() { return queue; }

void reset_keyboard() {
  captured = false;
  queue.clear();
}

}  // namespace q47
