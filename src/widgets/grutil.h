// Text placement, frames, tiles and the soft-key column: the elements every operator screen is
// assembled from. Each draws straight onto the virtual display through the drawing interface
// and keeps no state; a screen paints its background first and every later element over it,
// so the order of the strokes inside an element decides which colour wins at its corners.
//
// Positions are virtual-display pixels: x 16-bit, y 8-bit (rows computed inside an element wrap
// at 256 as the drawing interface takes them). Rectangles and lines include both ends.
#pragma once

#include <array>
#include <cstdint>

namespace q47 {

// Soft-key labels: entries 2k and 2k + 1 are the first and second line of key F(k + 1); null
// means the line is absent. Cleared at the start of every pass, filled by the screen.
using ButtonLabels = std::array<const char*, 8>;
extern ButtonLabels Btns;

// Sets every soft-key label to null.
void clear_buttons();

// Text centred on column x: left edge x - floor(width / 2) + 1.
void CText(std::uint16_t x, std::uint8_t y, const char* text, std::int8_t font, std::int8_t colour);
// Text whose last pixel column is x.
void RText(std::uint16_t x, std::uint8_t y, const char* text, std::int8_t font, std::int8_t colour);

// The whole virtual display as a raised light-grey panel.
void ScrBkgr();
// Sunken white window (x, y)-(x + w, y + h): dark grey outer top and left, black inner top and
// left, light grey inner bottom and right; the last row and column keep the white fill.
void SW(std::uint16_t x, std::uint8_t y, std::uint16_t w, std::uint8_t h);
// The sunken white picture panel (8, 8)-(261, 195) of the information screens.
void LogoBkgr();

// Raised zone filled with colour: white top and left edges over the darker partner of the
// colour (dark grey for light grey) along the bottom and right.
void FZone1(std::uint16_t xl, std::uint8_t yl, std::uint16_t xh, std::uint8_t yh,
            std::int8_t colour);
// Raised zone over a dark grey drop shadow 4 pixels right and down; shaded with colour - 1.
void FZone1S(std::uint16_t xl, std::uint8_t yl, std::uint16_t xh, std::uint8_t yh,
             std::int8_t colour);
// Etched groove: a dark grey rectangle with a white one a pixel right and down over it.
void Box(std::uint16_t xl, std::uint8_t yl, std::uint16_t xh, std::uint8_t yh);

// The screen's title tile at (10, 10)-(50, 50), title in the large font.
void Label(const char* text);
// The four soft-key tiles beside the keys F1 to F4 with their one- or two-line labels.
void Buttons(const ButtonLabels& labels);

}  // namespace q47
