#include "panel/panel_hits.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "graphics/images.h"
#include "graphics/switch_face.h"
#include "link/switch_functions.h"
#include "panel/panel.h"

namespace q47 {

namespace {

namespace face = switch_face;

// Half pixels from the knob's centre: the marks' ring ends beyond the pictograms' far corners.
constexpr double kRingOuter = 150;
constexpr double kDragDeadZone = 16;
constexpr double kSectorDegrees = 30;
// The direction of position 0, in degrees counter-clockwise from the right (y pointing up);
// each further position lies kSectorDegrees clockwise of the one before.
constexpr double kFirstPositionDegrees = 150;

struct Polar {
  double distance;  // half pixels
  double degrees;   // counter-clockwise from the right, y pointing up: -180 to 180
};

// The page pixel's centre seen from the knob's centre.
Polar from_knob_centre(PagePoint point) {
  const double dx =
      2.0 * (static_cast<double>(point.x) - face::kPageLeft) + 1 - face::kKnobCentre.x2;
  const double dy =
      2.0 * (static_cast<double>(point.y) - face::kPageTop) + 1 - face::kKnobCentre.y2;
  return {std::hypot(dx, dy), std::atan2(-dy, dx) * 180 / std::numbers::pi};
}

// The position whose direction is nearest, and how many degrees off it the point lies.
std::pair<int, double> nearest_position(double degrees) {
  const int position =
      static_cast<int>(std::lround((kFirstPositionDegrees - degrees) / kSectorDegrees));
  const int clamped = std::clamp(position, 0, kSwitchPositions - 1);
  return {clamped, std::abs(kFirstPositionDegrees - kSectorDegrees * clamped - degrees)};
}

std::optional<std::uint8_t> key_at(PagePoint point) {
  for (std::size_t k = 0; k < kKeyOffsets.size(); ++k) {
    const unsigned left = 8 * (kKeyOffsets[k] % kRowBytes), top = kKeyOffsets[k] / kRowBytes;
    if (point.x >= left && point.x < left + 8 * kKeyCells && point.y >= top &&
        point.y < top + kKeyRows) {
      return static_cast<std::uint8_t>(k);
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<PanelTarget> panel_target_at(PagePoint point) {
  if (const auto key = key_at(point)) return PanelTarget{PanelTarget::Kind::kKey, *key};
  const Polar polar = from_knob_centre(point);
  if (polar.distance < face::kKnobRadius) return PanelTarget{PanelTarget::Kind::kKnob, 0};
  if (polar.distance > kRingOuter || polar.degrees < 0) return std::nullopt;
  const auto [position, off_by] = nearest_position(polar.degrees);
  if (off_by > kSectorDegrees / 2) return std::nullopt;
  return PanelTarget{PanelTarget::Kind::kSwitchPosition, static_cast<std::uint8_t>(position)};
}

std::optional<PanelTarget> panel_target_under(const Viewport& viewport, int x, int y) {
  const auto point = page_point(viewport, x, y);
  return point ? panel_target_at(*point) : std::nullopt;
}

std::optional<std::uint8_t> switch_position_towards(PagePoint point) {
  const Polar polar = from_knob_centre(point);
  if (polar.distance < kDragDeadZone || polar.degrees <= 0) return std::nullopt;
  return static_cast<std::uint8_t>(nearest_position(polar.degrees).first);
}

}  // namespace q47
