// The status strip: a few lines of text in the black margin below the picture, where the
// window leaves room for them, drawn with the SMALL font (Terminus 6 x 12 with the Czech
// letters) at a whole scale no larger than the picture's. It is presentation only, outside the
// picture: it never changes the emulated page. What the lines say is the core's business
// (core/status_strip.h); here are their place and their pixels.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "graphics/enlarge.h"
#include "graphics/viewport.h"

namespace q47 {

enum class StripTone : std::uint8_t { kPlain, kGood, kWarning, kQuiet };

struct StripLine {
  std::string text;  // UTF-8; a character the font lacks is drawn as "?"
  StripTone tone = StripTone::kPlain;
  bool operator==(const StripLine&) const = default;
};

// The strip always has room for this many lines, so that a line keeps its place.
inline constexpr int kStripLines = 3;
using StripLines = std::array<StripLine, kStripLines>;

struct StripLayout {
  AreaRect place;  // in window pixels: the window's width, centred in the margin below
  int scale = 0;   // of the font; 0 where there is no room
  bool empty() const { return scale == 0; }
  bool operator==(const StripLayout& other) const {
    return scale == other.scale && place.x == other.place.x && place.y == other.place.y &&
           place.width == other.place.width && place.height == other.place.height;
  }
};

// The strip's place below the viewport's picture: at the largest scale up to the picture's
// whole multiple at which every line fits the margin with a gap above and below; empty where
// not even scale 1 fits.
StripLayout strip_layout(int window_width, int window_height, const Viewport& viewport);

// Draws the lines at `scale` into the area (the size of the layout's place), each centred, on
// black: everything in the area is drawn.
void draw_strip(std::span<const StripLine, kStripLines> lines, int scale, const PixelArea& area);

// The strip's pixels, drawn again only when its lines or its layout change.
class StripPicture {
 public:
  // True when the pixels changed.
  bool update(const StripLines& lines, const StripLayout& layout);
  const StripLayout& layout() const { return layout_; }
  std::span<const std::uint32_t> pixels() const { return pixels_; }

 private:
  StripLines lines_;
  StripLayout layout_;
  std::vector<std::uint32_t> pixels_;
};

}  // namespace q47
