// Translation of SDL key events into what the PC keyboard delivered: F1 to F4 become panel-key
// presses and releases, other keys the codes the BIOS keyboard buffer would hold (ESC 27, Enter
// 13, Backspace 8, Tab 9, extended keys 0 plus their scan code, with the codes the BIOS gives
// for Shift, Ctrl and Alt). Printable characters come from SDL's text input instead.
#pragma once

#include <SDL.h>

#include <bitset>
#include <cstdint>
#include <optional>

#include "core/keyboard.h"

namespace q47 {

struct KeyTranslation {
  enum class Kind : std::uint8_t { kNone, kPanelKey, kCharacter, kExtended };
  Kind kind = Kind::kNone;
  PanelKey panel_key = PanelKey::kF1;  // for kPanelKey
  std::uint8_t code = 0;               // character code or scan code
};

// The effect of one SDL_KEYDOWN; repeated F1..F4 presses give kNone.
KeyTranslation translate_key_down(const SDL_KeyboardEvent& event);

// The panel key of an SDL_KEYUP, if it is F1..F4.
std::optional<PanelKey> panel_key_released(const SDL_KeyboardEvent& event);

// The panel keys (bit k: F(k+1)) whose state the event would change in the keyboard capture.
std::bitset<4> panel_keys_changed_by(const SDL_Event& event);

// Hands one SDL event to the keyboard capture; true when it was a key or text event.
bool deliver_key_event(const SDL_Event& event);

}  // namespace q47
