// Keyboard capture. The platform hands every key event here; while the capture is installed
// (between `InitKbd` and `CloseKbd`) the panel keys F1 to F4 set and clear `Fn1`..`Fn4` and
// never reach the key queue, and every other key is queued for the main loop as the PC's
// keyboard buffer would carry it (see key_queue.h). Outside that time key events are ignored.
#pragma once

#include <cstdint>

#include "core/key_queue.h"

namespace q47 {

enum class PanelKey : std::uint8_t { kF1, kF2, kF3, kF4 };
enum class KeyMotion : std::uint8_t { kReleased, kPressed };

void InitKbd();
void CloseKbd();

// A press or release of F1..F4, with or without Shift, Ctrl or Alt.
void panel_key_event(PanelKey key, KeyMotion motion);
// Releases every held panel key (the window lost the keyboard, so no release would follow).
void release_panel_keys();
// An ordinary key with its character code, or an extended key with its scan code.
void character_typed(std::uint8_t code);
void extended_key_typed(std::uint8_t scan_code);

// The queue the main loop reads its keys from.
KeyQueue& key_queue();

// Capture removed, queue empty. The key states themselves belong to the panel state.
void reset_keyboard();

}  // namespace q47
