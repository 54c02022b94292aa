// Who holds the panel keys, and what the pointers do on the panel. A key counts as held while
// the keyboard or any pointer (the mouse, each finger on a touch screen) holds it, so that
// fingers on several keys hold several keys and letting go of one source keeps the key held by
// another. Pointer gestures, in page pixels (panel/panel_hits.h):
// - down on a key: the pointer holds it while it stays on it; leaving the key lets go of it,
//   coming back holds it again, lifting the pointer lets go;
// - down on a switch position's mark or pictogram: the switch turns to that position;
// - down on the knob: the knob follows the pointer, turning to the position nearest to the
//   pointer's direction from its centre, until the pointer lifts.
// Both are plain values, so a copy can try out an event without changing anything.
#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "graphics/viewport.h"

namespace q47 {

enum class PanelKey : std::uint8_t { kF1, kF2, kF3, kF4 };
enum class KeyMotion : std::uint8_t { kReleased, kPressed };

using PointerId = std::int64_t;

class PanelKeyHolds {
 public:
  // More pointers than this at once: the further ones hold nothing.
  static constexpr std::size_t kMostPointers = 10;

  void keyboard(PanelKey key, KeyMotion motion);
  // Pointer `id` now holds `key`, or no key at all.
  void pointer(PointerId id, std::optional<PanelKey> key);

  // Bit k: key F(k+1) is held.
  std::bitset<4> held() const;

 private:
  struct Pointer {
    PointerId id;
    PanelKey key;
  };
  std::bitset<4> keyboard_;
  std::array<Pointer, kMostPointers> pointers_{};
  std::size_t pointer_count_ = 0;
};

class PanelPointers {
 public:
  // Each returns the switch position the gesture turns to, if it turns the switch. A point is
  // nothing when the pointer is outside the picture.
  std::optional<std::uint8_t> down(PointerId id, std::optional<PagePoint> at, PanelKeyHolds& holds);
  std::optional<std::uint8_t> moved(PointerId id, std::optional<PagePoint> at,
                                    PanelKeyHolds& holds);
  void up(PointerId id, PanelKeyHolds& holds);

 private:
  enum class Grip : std::uint8_t { kNothing, kKey, kKnob };
  struct Pointer {
    PointerId id;
    Grip grip;
    PanelKey key;  // for kKey
  };
  Pointer* find(PointerId id);

  std::array<Pointer, PanelKeyHolds::kMostPointers> pointers_{};
  std::size_t count_ = 0;
};

}  // namespace q47
