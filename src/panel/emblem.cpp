// The emblem, painted at compile time: a segmented grinding wheel with a flanged hub and arbor
// hole, resting on a workpiece bar, with a fan of sparks thrown off to the right.
#include "panel/emblem.h"

#include "graphics/canvas.h"

namespace q47 {
namespace {

using canvas::Direction;
using canvas::Half;
using Emblem = canvas::Canvas<8 * kLogoRowBytes, kLogoRows>;

constexpr std::uint8_t kClear = 0, kInk = 1;

// Lengths in half pixels.
constexpr Half kWheelCentre{136, 146};  // at the corner of pixels (67, 72) and (68, 73)
constexpr int kWheelRadius = 124;
constexpr int kAbrasiveInner = 66;  // the abrasive ring runs from here to the rim
constexpr int kFlangeRadius = 54;
constexpr int kFlangeGroove = 44, kFlangeGrooveWidth = 4;
constexpr int kArborRadius = 18;
constexpr int kSlitHalfWidth = 2;  // the gaps between the wheel's twelve segments
constexpr int kBoltDistance = 31, kBoltRadius = 6;

constexpr int kBarTop = 136, kBarBottom = 149;  // rows of the workpiece, just below the wheel

// Directions 30 degrees apart; the first three, turned by quarter turns, give all twelve.
constexpr std::array<Direction, 3> kFirstQuarter{{{1000, 0}, {866, 500}, {500, 866}}};

constexpr Direction quarter_turns(Direction d, int turns) {
  for (int i = 0; i < turns; ++i) d = {-d.dy_milli, d.dx_milli};
  return d;
}

// True when v lies within half_width of the ray from the origin in direction d.
constexpr bool near_ray(Half v, Direction d, int half_width) {
  const int along = v.x2 * d.dx_milli + v.y2 * d.dy_milli;
  const int across = v.x2 * d.dy_milli - v.y2 * d.dx_milli;
  return along > 0 && across < half_width * 1000 && -across < half_width * 1000;
}

struct Spark {
  Direction direction;  // up and to the right
  int from, to;         // distances from the point of contact
  int half_width;
};

// Sparks fly off nearly along the bar, 3 to 23 degrees upwards; each starts clear of the wheel.
constexpr Half kContact{136, 270};  // the wheel's foot
constexpr std::array<Spark, 6> kSparks{{
    {{999, -52}, 40, 180, 2},
    {{993, -122}, 60, 150, 2},
    {{982, -191}, 76, 190, 3},
    {{966, -259}, 90, 160, 2},
    {{946, -326}, 104, 190, 2},
    {{921, -391}, 120, 170, 2},
}};

constexpr bool on_spark(Half p, const Spark& s) {
  const Half v{p.x2 - kContact.x2, p.y2 - kContact.y2};
  const int along = (v.x2 * s.direction.dx_milli + v.y2 * s.direction.dy_milli) / 1000;
  return along >= s.from && along <= s.to && near_ray(v, s.direction, s.half_width);
}

constexpr bool on_wheel(int x, int y) {
  if (!canvas::inside_disc(x, y, kWheelCentre, kWheelRadius)) return false;
  const Half p = canvas::pixel_centre(x, y);
  const Half v{p.x2 - kWheelCentre.x2, p.y2 - kWheelCentre.y2};
  if (!canvas::inside_disc(x, y, kWheelCentre, kAbrasiveInner)) {
    for (int turns = 0; turns < 4; ++turns)
      for (const Direction d : kFirstQuarter)
        if (near_ray(v, quarter_turns(d, turns), kSlitHalfWidth)) return false;
    return true;
  }
  if (!canvas::inside_disc(x, y, kWheelCentre, kFlangeRadius)) return false;
  if (canvas::inside_disc(x, y, kWheelCentre, kArborRadius)) return false;
  const bool in_groove =
      canvas::inside_disc(x, y, kWheelCentre, kFlangeGroove + kFlangeGrooveWidth) &&
      !canvas::inside_disc(x, y, kWheelCentre, kFlangeGroove);
  if (in_groove) return false;
  for (int turns = 0; turns < 4; ++turns) {
    const Half bolt =
        canvas::towards(kWheelCentre, quarter_turns({707, 707}, turns), kBoltDistance);
    if (canvas::inside_disc(x, y, bolt, kBoltRadius)) return false;
  }
  return true;
}

constexpr Emblem emblem_picture() {
  Emblem c(kClear);
  for (int y = 0; y < Emblem::height; ++y)
    for (int x = 0; x < Emblem::width; ++x) {
      bool ink = on_wheel(x, y) || (y >= kBarTop && y <= kBarBottom);
      for (const Spark& s : kSparks) ink = ink || on_spark(canvas::pixel_centre(x, y), s);
      if (ink) c.set(x, y, kInk);
    }
  return c;
}

constexpr LogoPicture logo_picture() {
  LogoPicture picture{kLogoRowBytes, kLogoRows, kLogoColour};
  const auto bits = canvas::one_colour_bits(emblem_picture());
  for (std::size_t i = 0; i < bits.size(); ++i) picture[3 + i] = bits[i];
  return picture;
}

}  // namespace

constexpr LogoPicture LOGO = logo_picture();

}  // namespace q47
