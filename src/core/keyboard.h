// Keyboard and pointer capture. The platform hands every key event and every pointer event on
// the panel here; while the capture is installed (between `InitKbd` and `CloseKbd`) the panel
// keys F1 to F4 and the pointers on the drawn keys set and clear `Fn1`..`Fn4` (a key is held
// while the keyboard or any pointer holds it, see panel_input.h) and never reach the key queue,
// and every other key is queued for the main loop as the PC's keyboard buffer would carry it
// (see key_queue.h). A pointer that turns the switch queues the cursor keys that bring it there,
// so the move takes the cursor keys' road through the main loop. Outside that time events are
// ignored.
#pragma once

#include <bitset>
#include <cstdint>
#include <optional>

#include "core/key_queue.h"
#include "core/panel_input.h"
#include "graphics/viewport.h"

namespace q47 {

void InitKbd();
void CloseKbd();

// A press or release of F1..F4, with or without Shift, Ctrl or Alt.
void panel_key_event(PanelKey key, KeyMotion motion);
// Releases every held panel key and forgets every pointer (the window lost the keyboard or the
// pointer, so no release would follow).
void release_panel_keys();
// An ordinary key with its character code, or an extended key with its scan code.
void character_typed(std::uint8_t code);
void extended_key_typed(std::uint8_t scan_code);

// A pointer going down, moving or lifting, at a page pixel (nothing: outside the picture).
struct PointerEvent {
  enum class Kind : std::uint8_t { kDown, kMoved, kUp };
  Kind kind = Kind::kDown;
  PointerId id = 0;
  std::optional<PagePoint> at;
};
void pointer_event(const PointerEvent& event);

// The panel keys (bit k: F(k+1)) whose state the event would change, found on copies of the
// holds: nothing changes.
std::bitset<4> keys_changed_by(PanelKey key, KeyMotion motion);
std::bitset<4> keys_changed_by(const PointerEvent& event);

// Queues the cursor keys that turn the switch to `position`, in as few steps as it takes: the
// cursor keys still waiting at the queue's tail (none of them read yet) are taken back first,
// and the steps go from where the keys before them leave the switch; none when it ends there
// already. So a fast drag of the knob, however many positions it passes, queues at most the
// four steps of the net move, and the switch ends where the knob was let go.
void turn_switch_to(std::uint8_t position);

// The queue the main loop reads its keys from.
KeyQueue& key_queue();

// Capture removed, queue empty, no key or pointer holding anything. The key states themselves
// belong to the panel state.
void reset_keyboard();

}  // namespace q47
