#include "widgets/indicators.h"

#include "graphics/graphapi.h"
#include "graphics/text.h"
#include "link/records.h"
#include "link/tick.h"
#include "widgets/common.h"
#include "widgets/grutil.h"

namespace q47 {

using namespace widget;

namespace {

// Symbol-font glyphs.
constexpr std::uint8_t kWheelOutline = 0x10;
constexpr std::uint8_t kWheelBody = 0x11;
constexpr std::uint8_t kBlankCell = 0xA0;        // first glyph of the 6 x 7 display character set
constexpr std::uint8_t kDisplaySetShift = 0x80;  // display glyph of character n is n + 80h

}  // namespace

void WinL(std::uint16_t x, std::uint8_t y, const char* label, const char* value) {
  SW(x, y, 130, 23);
  Text(col(x + 5), row(y + 5), label, kLargeFont, kBlack);
  RText(col(x + 127), row(y + 5), value, kLargeFont, kBlack);
}

void WinS(std::uint16_t x, std::uint8_t y, const char* caption, const char* value) {
  SW(x, y, 50, 14);
  Text(col(x + 2), row(y - 12), caption, kSmallFont, kBlack);
  CText(col(x + 25), row(y + 4), value, kSystemFont, kBlack);
}

void PgmLabel(const char* program) {
  FZone1S(60, 10, 100, 50, kYellow);
  CText(80, 18, program, kLargeFont, kBlack);
}

void PgmInfo(std::uint16_t x, std::uint8_t y, std::uint16_t w, const char* text) {
  SW(x, y, w, 16);
  Text(col(x + 5), row(y + 2), text, kSmallFont, kBlack);
}

void HandWheel(std::uint16_t x, std::uint8_t y, std::uint8_t mode) {
  Char(x, row(y + 7), kWheelOutline, kSymbolFont, kBlack);
  Char(x, row(y + 7), kWheelBody, kSymbolFont, kYellow);
  // The legends 10x, 20x and 100x are the glyphs following the wheel body.
  if (mode != 0) Char(x, y, static_cast<std::uint8_t>(kWheelBody + mode), kSymbolFont, kBlack);
}

namespace {

// Colour of a limit marker: light grey while inactive or in the dark blink phase, else red.
std::int8_t limit_colour(std::uint8_t sts, std::uint8_t active, std::uint8_t blinks,
                         bool dark_phase) {
  if ((sts & active) == 0) return kLightGrey;
  if ((sts & blinks) != 0 && dark_phase) return kLightGrey;
  return kRed;
}

constexpr std::uint8_t kMarkerTallTop = 191;
constexpr std::uint8_t kMarkerShortTop = 194;
constexpr std::uint8_t kMarkerBottom = 198;

}  // namespace

void ZBarGraph(std::int16_t x, std::int16_t lx, std::int16_t px, std::uint8_t sts) {
  const bool dark_phase = bflag == 0;

  FZone1(8, 187, 261, 190, kLightGrey);

  if (-5 <= x && x <= 238) {
    const bool hidden = (sts & zbar::kPositionBlinks) != 0 && dark_phase;
    FZone1(col(x + 14), 184, col(x + 22), 193, hidden ? kLightGrey : kMagenta);
  }
  if (0 <= lx && lx <= 233) {
    const bool overlaps = lx - 14 < x && x < lx;
    const std::uint8_t top =
        (sts & zbar::kLeftShort) != 0 || overlaps ? kMarkerShortTop : kMarkerTallTop;
    FZone1(col(lx + 9), top, col(lx + 13), kMarkerBottom,
           limit_colour(sts, zbar::kLeftActive, zbar::kLeftBlinks, dark_phase));
  }
  if (0 <= px && px <= 233) {
    const bool overlaps = px < x && x < px + 14;
    const std::uint8_t top =
        (sts & zbar::kRightShort) != 0 || overlaps ? kMarkerShortTop : kMarkerTallTop;
    FZone1(col(px + 23), top, col(px + 27), kMarkerBottom,
           limit_colour(sts, zbar::kRightActive, zbar::kRightBlinks, dark_phase));
  }
}

namespace {

// Display glyph of a character code: codes below 20h, read as signed (so 80h to FFh as well),
// show a blank cell; 20h to 7Fh their character of the 6 x 7 set.
std::uint8_t display_glyph(std::uint8_t code) {
  const auto ch = static_cast<std::int8_t>(code);
  return ch < 0x20 ? kBlankCell : static_cast<std::uint8_t>(ch + kDisplaySetShift);
}

}  // namespace

void OldLCD(std::uint16_t x, std::uint8_t y) {
  FillWin(col(x + 2), row(y + 2), col(x + 100), row(y + 21), kGreen);
  for (const int dy : {0, 1, 22, 23}) HLine(x, col(x + 102), row(y + dy), kBlack);
  for (const int dx : {0, 1, 101, 102}) VLine(col(x + dx), y, row(y + 23), kBlack);
  for (int i = 0; i < 16; ++i) {
    const std::uint16_t cx = col(x + 4 + 6 * i);
    Char(cx, row(y + 4), display_glyph(DATA3.LCD1[i]), kSymbolFont, kBlack);
    Char(cx, row(y + 13), display_glyph(DATA3.LCD2[i]), kSymbolFont, kBlack);
  }
}

}  // namespace q47
