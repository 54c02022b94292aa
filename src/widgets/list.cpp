#include "widgets/list.h"

#include <algorithm>

#include "graphics/graphapi.h"
#include "graphics/text.h"
#include "widgets/common.h"
#include "widgets/grutil.h"

namespace q47 {

using namespace widget;

namespace {

constexpr int kRowPitch = 13;
constexpr int kMinThumbRows = 3;

const char* text_of(ListTexts texts, int entry) {
  return entry < static_cast<int>(texts.size()) ? texts[entry] : nullptr;
}

struct Geometry {
  std::uint16_t x;
  std::uint8_t y;
  std::uint16_t w;
};

// The highlight band of window row i, from column x + 2 to band_right.
void draw_band(const Geometry& g, int i, std::uint16_t band_right, Highlight hlt) {
  const int top = g.y + kRowPitch * i + 2;
  FillWin(col(g.x + 2), row(top), band_right, row(top + 12),
          hlt != Highlight::kLightBlue ? kYellow : kLightBlue);
}

// Entry e in window row i; a value ends on column value_right, or takes the name's place when
// the entry has no name.
void draw_entry(const Geometry& g, ListTexts ltxt, ListTexts rtxt, int e, int i,
                std::uint16_t value_right, std::uint8_t sel, Highlight hlt) {
  std::int8_t colour = kBlack;
  if (e == sel) colour = hlt != Highlight::kLightBlue ? kRed : kWhite;
  const std::uint8_t top = row(g.y + kRowPitch * i + 2);
  const char* name = text_of(ltxt, e);
  const char* value = text_of(rtxt, e);
  if (name != nullptr) Text(col(g.x + 5), top, name, kSmallFont, colour);
  if (value != nullptr) {
    if (name != nullptr) {
      RText(value_right, top, value, kSmallFont, colour);
    } else {
      Text(col(g.x + 5), top, value, kSmallFont, colour);
    }
  }
}

}  // namespace

void List(std::uint16_t x, std::uint8_t y, std::uint16_t w, std::uint8_t h, ListTexts ltxt,
          ListTexts rtxt, std::uint8_t n, std::uint8_t sel, std::uint8_t* pos, Highlight hlt) {
  const Geometry g{x, y, w};
  const int rows = std::min(h, n);
  const std::uint8_t ph = row(kRowPitch * rows + 3);
  SW(x, y, w, ph);
  const bool selected = sel < n;

  if (n <= h) {
    if (selected) draw_band(g, sel, col(x + w - 2), hlt);
    for (int i = 0; i < n; ++i) draw_entry(g, ltxt, rtxt, i, i, col(x + w - 4), sel, hlt);
    return;
  }

  // Scroll-bar track: five dotted columns, alternately odd and even rows, a checkered strip.
  for (int k = 0; k < 5; ++k) {
    DotVLine(col(x + w - 6 + k), row(y + 2), row(y + ph - 2), kLightGrey,
             static_cast<std::uint8_t>(k % 2));
  }

  // Move the window just far enough to hold the selection.
  std::uint8_t unremembered = 0;
  std::uint8_t& first = pos != nullptr ? *pos : unremembered;
  if (first > sel) {
    first = sel;
  } else if (first + h <= sel && selected) {
    first = static_cast<std::uint8_t>(sel - h + 1);
  }

  if (selected) draw_band(g, sel - first, col(x + w - 7), hlt);
  for (int i = 0; i < h; ++i) {
    const int e = first + i;
    if (e < n) draw_entry(g, ltxt, rtxt, e, i, col(x + w - 9), sel, hlt);
  }

  if (selected) {
    const std::uint8_t track = row(kRowPitch * h);
    const int thumb = std::max(track / n, kMinThumbRows);
    // With n > h >= 1 there are two entries at least; a zero h must not divide by zero.
    const auto offset = row(n > 1 ? (track - thumb - 1) * sel / (n - 1) : 0);
    FZone1(col(x + w - 6), row(y + offset + 2), col(x + w - 2), row(y + offset + thumb + 2),
           kLightGrey);
  }
}

}  // namespace q47
