#include "core/panel_input.h"

#include "panel/panel_hits.h"

namespace q47 {

void PanelKeyHolds::keyboard(PanelKey key, KeyMotion motion) {
  keyboard_[static_cast<std::size_t>(key)] = motion == KeyMotion::kPressed;
}

void PanelKeyHolds::pointer(PointerId id, std::optional<PanelKey> key) {
  std::size_t i = 0;
  while (i < pointer_count_ && pointers_[i].id != id) ++i;
  if (!key) {
    if (i < pointer_count_) pointers_[i] = pointers_[--pointer_count_];
  } else if (i < pointer_count_) {
    pointers_[i].key = *key;
  } else if (pointer_count_ < kMostPointers) {
    pointers_[pointer_count_++] = {id, *key};
  }
}

std::bitset<4> PanelKeyHolds::held() const {
  std::bitset<4> keys = keyboard_;
  for (std::size_t i = 0; i < pointer_count_; ++i)
    keys.set(static_cast<std::size_t>(pointers_[i].key));
  return keys;
}

PanelPointers::Pointer* PanelPointers::find(PointerId id) {
  for (std::size_t i = 0; i < count_; ++i) {
    if (pointers_[i].id == id) return &pointers_[i];
  }
  return nullptr;
}

std::optional<std::uint8_t> PanelPointers::down(PointerId id, std::optional<PagePoint> at,
                                                PanelKeyHolds& holds) {
  Pointer* pointer = find(id);
  if (pointer == nullptr) {
    if (count_ == pointers_.size()) return std::nullopt;
    pointer = &pointers_[count_++];
  }
  *pointer = {id, Grip::kNothing, PanelKey::kF1};
  holds.pointer(id, std::nullopt);
  const auto target = at ? panel_target_at(*at) : std::nullopt;
  if (!target) return std::nullopt;
  switch (target->kind) {
    case PanelTarget::Kind::kKey:
      *pointer = {id, Grip::kKey, static_cast<PanelKey>(target->index)};
      holds.pointer(id, pointer->key);
      return std::nullopt;
    case PanelTarget::Kind::kKnob: pointer->grip = Grip::kKnob; return std::nullopt;
    case PanelTarget::Kind::kSwitchPosition: return target->index;
  }
  return std::nullopt;
}

std::optional<std::uint8_t> PanelPointers::moved(PointerId id, std::optional<PagePoint> at,
                                                 PanelKeyHolds& holds) {
  const Pointer* pointer = find(id);
  if (pointer == nullptr) return std::nullopt;
  switch (pointer->grip) {
    case Grip::kKey: {
      const auto target = at ? panel_target_at(*at) : std::nullopt;
      const PanelTarget own{PanelTarget::Kind::kKey, static_cast<std::uint8_t>(pointer->key)};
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
  for (std::size_t i = 0; i < count_; ++i) {
    if (pointers_[i].id == id) {
      pointers_[i] = pointers_[--count_];
      return;
    }
  }
}

}  // namespace q47
