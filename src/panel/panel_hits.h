// What a pointer finds on the emulated panel, in page pixels: a function key, a position of the
// function switch (its mark and its pictogram), or the knob. The keys' rectangles are their
// images' places on the page; the switch's areas follow the face's geometry (switch_face.h):
// above the knob, the ring that holds the marks and pictograms is split into five sectors of
// 30 degrees, one around each position's direction. Window pixels reach these through the
// viewport's scale and centring offset.
#pragma once

#include <cstdint>
#include <optional>

#include "graphics/viewport.h"

namespace q47 {

struct PanelTarget {
  enum class Kind : std::uint8_t { kKey, kSwitchPosition, kKnob };
  Kind kind = Kind::kKey;
  std::uint8_t index = 0;  // key 0 to 3 (F1 to F4), or switch position 0 to 4
  friend bool operator==(const PanelTarget&, const PanelTarget&) = default;
};

// The panel element at page pixel (x, y), if any.
std::optional<PanelTarget> panel_target_at(PagePoint point);

// The panel element under window pixel (x, y) of a window showing `viewport`.
std::optional<PanelTarget> panel_target_under(const Viewport& viewport, int x, int y);

// The switch position the knob turns to when dragged to page pixel (x, y): the one whose
// direction from the knob's centre is nearest. Nothing close to the centre (where the direction
// is unsteady) or below the centre's row (the knob turns only over its upper half).
std::optional<std::uint8_t> switch_position_towards(PagePoint point);

}  // namespace q47
