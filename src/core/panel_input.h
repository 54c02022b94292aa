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
#include <span>

#include "graphics/viewport.h"

namespace q47 {

enum class PanelKey : std::uint8_t { kF1, kF2, kF3, kF4 };
enum class KeyMotion : std::uint8_t { kReleased, kPressed };

using PointerId = std::int64_t;

// More pointers than this at once: the further ones hold nothing and do nothing.
inline constexpr std::size_t kMostPointers = 10;

// What each pointer on the panel carries, for at most kMostPointers pointers at once.
template <typename Value>
class PointerTable {
 public:
  struct Entry {
    PointerId id;
    Value value;
  };

  std::span<const Entry> entries() const { return {entries_.data(), count_}; }

  // What pointer `id` carries, or nullptr for a pointer the table does not hold.
  Value* find(PointerId id) {
    for (std::size_t i = 0; i < count_; ++i)
      if (entries_[i].id == id) return &entries_[i].value;
    return nullptr;
  }
  // As find, but a pointer the table does not hold yet is added with Value{}; nullptr when the
  // table is full.
  Value* find_or_add(PointerId id) {
    if (Value* value = find(id)) return value;
    if (count_ == entries_.size()) return nullptr;
    entries_[count_] = {id, Value{}};
    return &entries_[count_++].value;
  }
  void remove(PointerId id) {
    for (std::size_t i = 0; i < count_; ++i) {
      if (entries_[i].id == id) {
        entries_[i] = entries_[--count_];
        return;
      }
    }
  }

 private:
  std::array<Entry, kMostPointers> entries_{};
  std::size_t count_ = 0;
};

class PanelKeyHolds {
 public:
  void keyboard(PanelKey key, KeyMotion motion);
  // Pointer `id` now holds `key`, or no key at all.
  void pointer(PointerId id, std::optional<PanelKey> key);

  // Bit k: key F(k+1) is held.
  std::bitset<4> held() const;

 private:
  std::bitset<4> keyboard_;
  PointerTable<PanelKey> pointers_;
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
    Grip grip = Grip::kNothing;
    PanelKey key = PanelKey::kF1;  // for kKey
  };

  PointerTable<Pointer> pointers_;
};

}  // namespace q47
