/*
 * Draws the axis windows and the Z bar graph from values in the records. Each drawing function
 * formats a value into the shared scratch `s`, appends any unit and hands the text to a window
 * call before the next value overwrites it. `X` keeps its value between draws, which lets the axis
 * column go on showing a held position. DispTlacT draws nothing itself: it fills soft-key texts in
 * `Btns`, so it has to run before the screen draws its keys.
 */
#include "screens/disp.h"

#include "link/format.h"
#include "screens/widget_calls.h"
#include "widgets/indicators.h"
#include "widgets/scratch.h"

namespace q47 {

std::int32_t X = 0;

constexpr std::array<std::array<std::array<char, 3>, 4>, 3> AVX = {{
    {{{'\xC1', '\xBE', 0}, {'\xC1', '\xE0', 0}, {'\xC1', '\xBD', 0}, {'\xC1', '\xE0', 0}}},
    {{{'\xD6', '\xBE', 0}, {'\xD6', '\xE0', 0}, {'\xD6', '\xBD', 0}, {'\xD6', '\xE0', 0}}},
    {{{'\xD8', '\xBE', 0}, {'\xD8', '\xE0', 0}, {'\xD8', '\xBD', 0}, {'\xD8', '\xE0', 0}}},
}};

namespace {

constexpr u8 kCompact = 0x80;  // character offset of the compact number glyphs
constexpr std::size_t kRowA = 0, kRowV = 1, kRowX = 2;
constexpr const char* kZLabel = "\xDA\xBD";  // Z=
constexpr const char* kPercent = "\xA5";
constexpr const char* kMicro = "\xA6";

constexpr u8 kHoldX = 0x01;           // HYDR: keep the shown X position
constexpr u8 kTlacVReference = 0x40;  // TLAC: the third window against VABS
constexpr u8 kTlacChanging = 0x01;    // TLAC: a value is being changed

constexpr u8 kUvrShortMarkers = 0x08;  // UVRATE bits
constexpr u8 kUvrLeftDwell = 0x10;
constexpr u8 kUvrLeftBlinks = 0x20;
constexpr u8 kUvrRightBlinks = 0x40;
constexpr u8 kUvrRightDwell = 0x80;

constexpr std::int16_t kTablePosition = 116;  // scale pixel of the current table position
constexpr std::int64_t kScaleWidth = 233;

// Bit 0x01 of the mask is also kHoldX, so a held X position takes its label from column 1 or 3.
const char* axis_label(std::size_t row) { return AVX[row][DATA3.HYDR & 3].data(); }

// The dwell time in seconds in a small window without caption.
void dwell_window(std::uint16_t x, const u8* seconds) {
  b2s(s, seconds, kCompact);
  strcat_(s, "sec");
  ui::WinS(x, 180, "", s);
}

u8 bar_status(u8 mode) {
  const u8 uvrate = DATA3.UVRATE;
  u8 sts = 0;
  if ((mode & zgraph::kBlinkPosition) != 0) sts |= zbar::kPositionBlinks;
  if ((uvrate & kUvrShortMarkers) != 0) sts |= zbar::kLeftShort | zbar::kRightShort;
  // A blinking marker counts as active too: `UVRATE` 0x20 sets kLeftActive and kLeftBlinks, 0x10
  // sets kLeftActive alone.
  if ((uvrate & (kUvrLeftDwell | kUvrLeftBlinks)) != 0) sts |= zbar::kLeftActive;
  if ((uvrate & kUvrLeftBlinks) != 0) sts |= zbar::kLeftBlinks;
  if ((uvrate & (kUvrRightBlinks | kUvrRightDwell)) != 0) sts |= zbar::kRightActive;
  if ((uvrate & kUvrRightBlinks) != 0) sts |= zbar::kRightBlinks;
  return sts;
}

}  // namespace

void reset_axis_display() { X = 0; }

void DispXAZ(u8 mode) {
  if ((DATA3.HYDR & kHoldX) == 0) X = ldt(DATA3.XOSA);

  if ((mode & xaz::kVariable) != 0) {
    f2s(s, DATA3.VAR.data(), kCompact);
    ui::WinL(8, 62, "", s);
  } else {
    l2s(s, X, kCompact);
    ui::WinL(8, 62, axis_label(kRowX), s);
  }
  if ((mode & xaz::kOverride) != 0) {
    b2s(s, &DATA3.OVRD, kCompact);
    strcat_(s, kPercent);
    ui::WinS(8, 100, "Override", s);
  }
  if ((mode & xaz::kOffset) != 0) {
    t2s(s, DATA1.OFFS.data(), kCompact);
    strcat_(s, kMicro);
    ui::WinS(88, 100, "Offset", s);
  }
  const bool v_reference = (DATA3.TLAC & kTlacVReference) != 0;
  const std::int32_t reference = ldt(v_reference ? DATA3.VABS : DATA3.XABS);
  // This reads `XOSX` afresh on each draw, so holding `X` does not freeze the difference.
  l2s(s, ldt(DATA3.XOSX) - reference, kCompact);
  ui::WinL(8, 122, axis_label(v_reference ? kRowV : kRowA), s);
  f2s(s, DATA3.ZOSA.data(), kCompact);
  ui::WinL(8, 152, kZLabel, s);
}

void DispTlacT() {
  if (DATA6.ZPUVR == 1 && (DATA3.UVRATE & (kUvrLeftDwell | kUvrRightDwell)) != 0) {
    // Entries 4 and 5 are the two lines of F3, the same places that set_key(3, ...) fills.
    Btns[4] = "SET";
    Btns[5] = "T";
  }
}

// Scales `offset` by 233 / `len`, truncating towards zero, and adds the fixed 116. With `len`
// 10000, an offset of 5000 gives 116 + 116 = 232 and -5000 gives 0, while 6000 gives 139 + 116 =
// 255 and so kOffScale. A negative `len` mirrors the scale.
std::int16_t scale_position(std::int32_t offset, std::int32_t len) {
  // 64 bits: the product of a 25-bit difference and 233 leaves the 32-bit range.
  const std::int64_t position = std::int64_t{offset} * kScaleWidth / len + kTablePosition;
  return position >= 0 && position <= kScaleWidth ? static_cast<std::int16_t>(position) : kOffScale;
}

void DispZBarGraph(u8 mode) {
  const std::int32_t len = ldt(DATA3.LKON) - ldt(DATA3.PKON);
  // Equal ends would make scale_position divide by zero, so the graph is left out; the dwell
  // windows further down do not depend on it.
  if (len != 0) {
    const bool dressing = (mode & zgraph::kDressingPair) != 0;
    const std::int32_t x = ldt(DATA3.ZOSX);
    const std::int32_t p = ldt(dressing ? DATA3.LUOROV : DATA3.LUSTUL);
    const std::int32_t l = ldt(dressing ? DATA3.PUOROV : DATA3.PUSTUL);
    // The position marker stays at pixel 116 and the limit markers move instead, because both are
    // measured from `ZOSX`.
    ui::ZBarGraph(kTablePosition, scale_position(l - x, len), scale_position(p - x, len),
                  bar_status(mode));
  }
  if (DATA6.ZPUVR == 1) {
    const bool show_zero =
        (DATA3.TLAC & kTlacChanging) != 0 && (mode & zgraph::kShowZeroDwell) != 0;
    if ((DATA3.UVRATE & kUvrRightDwell) != 0 && (DATA3.TIMEUVL != 0 || show_zero)) {
      dwell_window(210, &DATA3.TIMEUVL);
    }
    if ((DATA3.UVRATE & kUvrLeftDwell) != 0 && (DATA3.TIMEUVP != 0 || show_zero)) {
      dwell_window(8, &DATA3.TIMEUVP);
    }
  }
}

}  // namespace q47
