// The scrolling list of the parameter and program screens: a sunken white window with one entry
// per 13-pixel row, a left text (name) and a right text (value) per entry, the selected entry
// on a highlight band. A list with more entries than rows shows the slice that holds the
// selection, remembered in the caller's position byte between passes, and a checkered scroll
// bar whose thumb stands where the selection lies in the whole list.
#pragma once

#include <cstdint>
#include <span>

namespace q47 {

// Texts of the entries, entry e at index e; an empty table or a null entry means no text. An
// entry beyond the table's end has no text either.
using ListTexts = std::span<const char* const>;

// Colours of the selected entry: white on light blue, or red on yellow.
enum class Highlight : std::uint8_t { kLightBlue = 0, kYellow = 1 };

// Draws the list of n entries at (x, y), right edge x + w, in at most h rows. sel of n or more
// selects nothing. pos holds the first visible entry; it is read and moved only when n > h (a
// null pos then scrolls from entry 0 without remembering).
void List(std::uint16_t x, std::uint8_t y, std::uint16_t w, std::uint8_t h, ListTexts ltxt,
          ListTexts rtxt, std::uint8_t n, std::uint8_t sel, std::uint8_t* pos, Highlight hlt);

}  // namespace q47
