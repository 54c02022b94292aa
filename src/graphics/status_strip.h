// The status strip: a few lines of text in the black margin below the picture, where the
// window leaves room for them, drawn with the SMALL font (Terminus 6 x 12 with the Czech
// letters) at a whole scale no larger than the picture's. It is presentation only, outside the
// picture: it never changes the emulated page. What the lines say is the core's business
// (core/status_strip.h); here are their place and their pixels.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "graphics/enlarge.h"
#include "graphics/viewport.h"

namespace q47 {

enum class StripTone : std::uint8_t { kPlain, kGood, kWarning, kQuiet };

// A part of a text, in bytes.
struct TextPart {
  std::size_t offset = 0;
  std::size_t length = 0;
  bool operator==(const TextPart&) const = default;
};

struct StripLine {
  StripLine() = default;
  StripLine(std::string line_text, StripTone line_tone, TextPart line_shortenable = {})
      : text(std::move(line_text)), tone(line_tone), shortenable(line_shortenable) {}

  std::string text;  // UTF-8; a character the font lacks is drawn as "?"
  StripTone tone = StripTone::kPlain;
  // What gives way where the line is wider than the strip (the device's path, so that the
  // link's state after it stays in view); nothing where empty.
  TextPart shortenable;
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

// The text of `line` as it is drawn `columns` font pixels wide (the strip's width over its
// scale): the text itself where it fits; else with the fewest characters from the middle of its
// shortenable part given way to "..." (the font has no "…") that make the line fit, or all of
// them where even that is too wide, and then the strip's edge cuts the line's end.
std::string fitted_text(const StripLine& line, int columns);

// Draws the lines at `scale` into the area (the size of the layout's place), each as
// fitted_text makes it for the area's width: centred where it fits, else from the left edge
// and cut at the right. On black: everything in the area is drawn.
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
