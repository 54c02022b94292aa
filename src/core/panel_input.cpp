/*
 * Turns pointer gestures into held keys and switch positions. PanelPointers remembers what each
 * pointer gripped when it went down and passes key holds on to PanelKeyHolds, which merges them
 * with the keyboard's; switch positions go back to the caller. One pointer's events need the same
 * PanelKeyHolds throughout, or its hold would be left behind.
 */
#include "core/panel_input.h"

#include "panel/panel_hits.h"

namespace q47 {

void PanelKeyHolds::keyboard(PanelKey key, KeyMotion motion) {
  keyboard_[static_cast<std::size_t>(key)] = motion == KeyMotion::kPressed;
}

void PanelKeyHolds::pointer(PointerId id, std::optional<PanelKey> key) {
  if (!key) {
    // Removing the entry, rather than storing "no key", frees its slot for another pointer.
    pointers_.remove(id);
  } else if (PanelKey* held = pointers_.find_or_add(id)) {
    *held = *key;
  }
}

std::bitset<4> PanelKeyHolds::held() const {
  std::bitset<4> keys = keyboard_;
  for (const auto& pointer : pointers_.entries()) keys.set(static_cast<std::size_t>(pointer.value));
  return keys;
}

std::optional<std::uint8_t> PanelPointers::down(PointerId id, std::optional<PagePoint> at,
                                                PanelKeyHolds& holds) {
  Pointer* pointer = pointers_.find_or_add(id);
  if (pointer == nullptr) return std::nullopt;
  *pointer = {};
  // A repeated press without a lift between drops the earlier grip and hold first.
  holds.pointer(id, std::nullopt);
  const auto target = at ? panel_target_at(*at) : std::nullopt;
  if (!target) return std::nullopt;
  switch (target->kind) {
    case PanelTarget::Kind::kKey:
      *pointer = {Grip::kKey, static_cast<PanelKey>(target->index)};
      holds.pointer(id, pointer->key);
      return std::nullopt;
    case PanelTarget::Kind::kKnob: pointer->grip = Grip::kKnob; return std::nullopt;
    // The grip stays kNothing, so dragging on from a mark does not turn the switch again.
    case PanelTarget::Kind::kSwitchPosition: return target->index;
  }
  return std::nullopt;
}

std::optional<std::uint8_t> PanelPointers::moved(PointerId id, std::optional<PagePoint> at,
                                                 PanelKeyHolds& holds) {
  const Pointer* pointer = pointers_.find(id);
  if (pointer == nullptr) return std::nullopt;
  switch (pointer->grip) {
    case Grip::kKey: {
      const auto target = at ? panel_target_at(*at) : std::nullopt;
      const PanelTarget own{PanelTarget::Kind::kKey, static_cast<std::uint8_t>(pointer->key)};
      // Only the key first pressed counts: sliding from F1 to F2 holds neither, and the kept grip
      // lets F1 be held again on return.
      holds.pointer(id, target == own ? std::optional(pointer->key) : std::nullopt);
      return std::nullopt;
    }
    case Grip::kKnob: return at ? switch_position_towards(*at) : std::nullopt;
    case Grip::kNothing: return std::nullopt;
  }
  return std::nullopt;
}

void PanelPointers::up(PointerId id, PanelKeyHolds& holds) {
  holds.pointer(id, std::nullopt);
  pointers_.remove(id);
}

}  // namespace q47
