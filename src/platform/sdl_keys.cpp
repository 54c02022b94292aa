/*
 * Turns SDL key events into calls to the keyboard capture. A key press is looked up first as a
 * panel key, then as a character key, then as an extended key; a key in none of these gives kNone,
 * and its printable character arrives separately as text input. Releases matter only for panel
 * keys. The same translation also serves a query that tells which panel keys an event would change
 * without delivering it.
 */
#include "platform/sdl_keys.h"

#include <array>

namespace q47 {

namespace {

std::optional<PanelKey> panel_key_of(SDL_Scancode scancode) {
  switch (scancode) {
    case SDL_SCANCODE_F1: return PanelKey::kF1;
    case SDL_SCANCODE_F2: return PanelKey::kF2;
    case SDL_SCANCODE_F3: return PanelKey::kF3;
    case SDL_SCANCODE_F4: return PanelKey::kF4;
    default: return std::nullopt;
  }
}

// Control keys that the BIOS delivers as a character code.
struct CharacterKey {
  SDL_Scancode scancode;
  std::uint8_t code;
};
// Checked without regard to modifiers or Num Lock, so Shift+Tab gives 9 like Tab, and the keypad's
// Enter gives 13 in either Num Lock state.
constexpr std::array<CharacterKey, 5> kCharacterKeys = {{
    {SDL_SCANCODE_ESCAPE, 27},
    {SDL_SCANCODE_RETURN, 13},
    {SDL_SCANCODE_KP_ENTER, 13},
    {SDL_SCANCODE_BACKSPACE, 8},
    {SDL_SCANCODE_TAB, 9},
}};

// Extended keys: the scan code the BIOS gives alone, with Shift, with Ctrl and with Alt
// (0: the BIOS delivers nothing). Keypad keys count only while Num Lock is off.
struct ExtendedKey {
  SDL_Scancode scancode;
  bool keypad;
  std::uint8_t plain, shift, ctrl, alt;
};
// The array size must match the rows: missing rows would be filled with zeros without a compile
// error.
constexpr std::array<ExtendedKey, 28> kExtendedKeys = {{
    {SDL_SCANCODE_F5, false, 63, 88, 98, 108},
    {SDL_SCANCODE_F6, false, 64, 89, 99, 109},
    {SDL_SCANCODE_F7, false, 65, 90, 100, 110},
    {SDL_SCANCODE_F8, false, 66, 91, 101, 111},
    {SDL_SCANCODE_F9, false, 67, 92, 102, 112},
    {SDL_SCANCODE_F10, false, 68, 93, 103, 113},
    {SDL_SCANCODE_F11, false, 133, 135, 137, 139},
    {SDL_SCANCODE_F12, false, 134, 136, 138, 140},
    {SDL_SCANCODE_HOME, false, 71, 71, 119, 151},
    {SDL_SCANCODE_UP, false, 72, 72, 141, 152},
    {SDL_SCANCODE_PAGEUP, false, 73, 73, 132, 153},
    {SDL_SCANCODE_LEFT, false, 75, 75, 115, 155},
    {SDL_SCANCODE_RIGHT, false, 77, 77, 116, 157},
    {SDL_SCANCODE_END, false, 79, 79, 117, 159},
    {SDL_SCANCODE_DOWN, false, 80, 80, 145, 160},
    {SDL_SCANCODE_PAGEDOWN, false, 81, 81, 118, 161},
    {SDL_SCANCODE_INSERT, false, 82, 82, 146, 162},
    {SDL_SCANCODE_DELETE, false, 83, 83, 147, 163},
    {SDL_SCANCODE_KP_7, true, 71, 71, 119, 0},
    {SDL_SCANCODE_KP_8, true, 72, 72, 141, 0},
    {SDL_SCANCODE_KP_9, true, 73, 73, 132, 0},
    {SDL_SCANCODE_KP_4, true, 75, 75, 115, 0},
    {SDL_SCANCODE_KP_6, true, 77, 77, 116, 0},
    {SDL_SCANCODE_KP_1, true, 79, 79, 117, 0},
    {SDL_SCANCODE_KP_2, true, 80, 80, 145, 0},
    {SDL_SCANCODE_KP_3, true, 81, 81, 118, 0},
    {SDL_SCANCODE_KP_0, true, 82, 82, 146, 0},
    {SDL_SCANCODE_KP_PERIOD, true, 83, 83, 147, 0},
}};

// With several modifiers held, Alt wins over Ctrl and Ctrl over Shift: Ctrl+Shift+F5 gives 98, and
// adding Alt gives 108.
std::uint8_t code_with_modifiers(const ExtendedKey& key, std::uint16_t modifiers) {
  if (modifiers & KMOD_ALT) return key.alt;
  if (modifiers & KMOD_CTRL) return key.ctrl;
  if (modifiers & KMOD_SHIFT) return key.shift;
  return key.plain;
}

}  // namespace

KeyTranslation translate_key_down(const SDL_KeyboardEvent& event) {
  const SDL_Scancode scancode = event.keysym.scancode;
  if (const auto key = panel_key_of(scancode)) {
    // Holding a panel key down is one press, so SDL's auto-repeat is dropped here; character and
    // extended keys do repeat.
    if (event.repeat) return {};
    return {KeyTranslation::Kind::kPanelKey, *key, 0};
  }
  for (const auto& key : kCharacterKeys) {
    if (key.scancode == scancode)
      return {KeyTranslation::Kind::kCharacter, PanelKey::kF1, key.code};
  }
  for (const auto& key : kExtendedKeys) {
    if (key.scancode != scancode) continue;
    // With Num Lock on, a code from here would come in addition to the digit from text input.
    if (key.keypad && (event.keysym.mod & KMOD_NUM)) return {};  // the keypad types digits
    const std::uint8_t code = code_with_modifiers(key, event.keysym.mod);
    // Alt with a keypad key ends here: Alt+KP_7 has code 0 in the table.
    if (code == 0) return {};
    return {KeyTranslation::Kind::kExtended, PanelKey::kF1, code};
  }
  return {};
}

std::optional<PanelKey> panel_key_released(const SDL_KeyboardEvent& event) {
  return panel_key_of(event.keysym.scancode);
}

// Has no effect on the capture. Pressing F3 gives bit 2; a repeated press gives no bits, as
// translate_key_down returns kNone for it.
std::bitset<4> panel_keys_changed_by(const SDL_Event& event) {
  if (event.type == SDL_KEYDOWN) {
    const KeyTranslation key = translate_key_down(event.key);
    if (key.kind == KeyTranslation::Kind::kPanelKey)
      return keys_changed_by(key.panel_key, KeyMotion::kPressed);
  } else if (event.type == SDL_KEYUP) {
    if (const auto key = panel_key_released(event.key))
      return keys_changed_by(*key, KeyMotion::kReleased);
  }
  return {};
}

// Key events return true even when they translate to nothing, such as the press of a letter key.
bool deliver_key_event(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN: {
      const KeyTranslation key = translate_key_down(event.key);
      switch (key.kind) {
        case KeyTranslation::Kind::kPanelKey:
          panel_key_event(key.panel_key, KeyMotion::kPressed);
          break;
        case KeyTranslation::Kind::kCharacter: character_typed(key.code); break;
        case KeyTranslation::Kind::kExtended: extended_key_typed(key.code); break;
        case KeyTranslation::Kind::kNone: break;
      }
      return true;
    }
    case SDL_KEYUP:
      if (const auto key = panel_key_released(event.key))
        panel_key_event(*key, KeyMotion::kReleased);
      return true;
    case SDL_TEXTINPUT:
      // Characters beyond ASCII would be code-page bytes on the PC; no key of the loop uses one.
      for (const char* c = event.text.text; *c != '\0'; ++c) {
        // The text is UTF-8, where each byte of a character beyond ASCII is 0x80 or more, so such
        // a character is skipped whole. The unsigned type matters: as a signed char those bytes
        // would be negative and pass the test.
        const auto code = static_cast<unsigned char>(*c);
        if (code < 0x80) character_typed(code);
      }
      return true;
    default: return false;
  }
}

}  // namespace q47
