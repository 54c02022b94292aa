/*
 * Builds the screen elements from fills, lines and text. Bevelled elements paint their fill first
 * and their edges over it. Label and Buttons combine the shadowed tile with centred text, so the
 * tile has to be drawn before its text.
 */
#include "widgets/grutil.h"

#include "graphics/graphapi.h"
#include "graphics/text.h"
#include "widgets/common.h"

namespace q47 {

using namespace widget;

// Holds pointers, not copies: a label's text has to stay valid until it has been drawn. Buttons
// draws the table it is passed and does not read this one by itself.
ButtonLabels Btns{};

void clear_buttons() { Btns.fill(nullptr); }

void CText(std::uint16_t x, std::uint8_t y, const char* text, std::int8_t font,
           std::int8_t colour) {
  // Integer division gives widths 20 and 21 the same start: with x = 30 both begin at column 21.
  Text(col(x - GetTextWidth(text, font) / 2 + 1), y, text, font, colour);
}

void RText(std::uint16_t x, std::uint8_t y, const char* text, std::int8_t font,
           std::int8_t colour) {
  Text(col(x - GetTextWidth(text, font)), y, text, font, colour);
}

void ScrBkgr() {
  ClrScr(kLightGrey);
  HLine(0, 319, 239, kDarkGrey);
  VLine(319, 0, 239, kDarkGrey);
  // White goes last, so it takes the two corners it shares with the grey edges, (319, 0) and (0,
  // 239).
  HLine(0, 319, 0, kWhite);
  VLine(0, 0, 239, kWhite);
}

void SW(std::uint16_t x, std::uint8_t y, std::uint16_t w, std::uint8_t h) {
  // Both ends are drawn, so the window covers w + 1 columns and h + 1 rows.
  const std::uint16_t right = col(x + w);
  const std::uint8_t bottom = row(y + h);
  FillWin(x, y, right, bottom, kWhite);
  HLine(x, right, y, kDarkGrey);
  VLine(x, y, bottom, kDarkGrey);
  HLine(col(x + 1), col(right - 1), row(bottom - 1), kLightGrey);
  VLine(col(right - 1), row(y + 1), row(bottom - 1), kLightGrey);
  // Black follows light grey to win the shared corners (right - 1, y + 1) and (x + 1, bottom - 1).
  HLine(col(x + 1), col(right - 1), row(y + 1), kBlack);
  VLine(col(x + 1), row(y + 1), row(bottom - 1), kBlack);
}

void LogoBkgr() { SW(8, 8, 253, 187); }

namespace {

// The raised zone with a given shade for its bottom and right edges.
void raised_zone(std::uint16_t xl, std::uint8_t yl, std::uint16_t xh, std::uint8_t yh,
                 std::int8_t colour, std::int8_t shade) {
  FillWin(xl, yl, xh, yh, colour);
  HLine(xl, xh, yh, shade);
  VLine(xh, yl, yh, shade);
  HLine(xl, xh, yl, kWhite);
  VLine(xl, yl, yh, kWhite);
}

}  // namespace

void FZone1(std::uint16_t xl, std::uint8_t yl, std::uint16_t xh, std::uint8_t yh,
            std::int8_t colour) {
  // Each bright colour's dark partner precedes it in the palette; light grey's is dark grey.
  const std::int8_t shade = colour == kLightGrey ? kDarkGrey : static_cast<std::int8_t>(colour - 1);
  raised_zone(xl, yl, xh, yh, colour, shade);
}

void FZone1S(std::uint16_t xl, std::uint8_t yl, std::uint16_t xh, std::uint8_t yh,
             std::int8_t colour) {
  // The shadow comes first; the tile then covers all but a strip 4 pixels wide at the right and
  // bottom.
  FillWin(col(xl + 4), row(yl + 4), col(xh + 4), row(yh + 4), kDarkGrey);
  // Light grey has no case of its own here, unlike in FZone1: 14 - 1 gives yellow. Pass colours
  // whose dark partner precedes them, as dark cyan 6 does cyan 7.
  raised_zone(xl, yl, xh, yh, colour, static_cast<std::int8_t>(colour - 1));
}

namespace {

void rectangle(std::uint16_t xl, std::uint8_t yl, std::uint16_t xh, std::uint8_t yh,
               std::int8_t colour) {
  HLine(xl, xh, yl, colour);
  VLine(xl, yl, yh, colour);
  VLine(xh, yl, yh, colour);
  HLine(xl, xh, yh, colour);
}

}  // namespace

void Box(std::uint16_t xl, std::uint8_t yl, std::uint16_t xh, std::uint8_t yh) {
  rectangle(xl, yl, xh, yh, kDarkGrey);
  // Reaches one pixel past xh and yh and, drawn second, wins where the outlines cross, at (xh, yl
  // + 1) and (xl + 1, yh).
  rectangle(col(xl + 1), row(yl + 1), col(xh + 1), row(yh + 1), kWhite);
}

void Label(const char* text) {
  FZone1S(10, 10, 50, 50, kCyan);
  CText(30, 18, text, kLargeFont, kBlack);
}

void Buttons(const ButtonLabels& labels) {
  constexpr int kPitch = 60;
  for (int k = 0; k < 4; ++k) {
    FZone1S(270, row(10 + kPitch * k), 310, row(50 + kPitch * k), kLightBlue);
  }
  for (int k = 0; k < 4; ++k) {
    // For F3, k = 2: top is 130, the labels are entries 4 and 5, and they go on rows 138 and 151,
    // or a lone first line on 145.
    const int top = 10 + kPitch * k;
    const char* first = labels[2 * k];
    const char* second = labels[2 * k + 1];
    if (second == nullptr) {
      if (first != nullptr) CText(290, row(top + 15), first, kSystemFont, kYellow);
    } else {
      // A second line without a first is never set by the screens; it shows the second alone.
      if (first != nullptr) CText(290, row(top + 8), first, kSystemFont, kYellow);
      CText(290, row(top + 21), second, kSystemFont, kYellow);
    }
  }
}

}  // namespace q47
