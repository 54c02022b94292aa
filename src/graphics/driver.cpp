#include "graphics/driver.h"

#include <algorithm>
#include <cstdlib>

namespace q47 {

const Palette PALETTE = {
    0,  0,  0,   // 0 black
    32, 32, 32,  // 1 dark grey
    0,  0,  40,  // 2 dark blue
    0,  29, 63,  // 3 light blue
    0,  40, 0,   // 4 dark green
    0,  63, 0,   // 5 green
    0,  40, 40,  // 6 dark cyan
    0,  63, 63,  // 7 cyan
    40, 0,  0,   // 8 dark red
    63, 0,  0,   // 9 red
    40, 0,  40,  // 10 dark magenta
    63, 0,  63,  // 11 magenta
    40, 40, 0,   // 12 olive
    63, 63, 0,   // 13 yellow
    48, 48, 48,  // 14 light grey
    63, 63, 63,  // 15 white
};

std::uint16_t DIFF, DELTA, SECLEN;

void reset_graphics_driver() { DIFF = DELTA = SECLEN = 0; }

namespace {

constexpr std::uint8_t kEvenColumns = 0xAA, kOddColumns = 0x55, kAllColumns = 0xFF;

std::uint16_t virtual_offset(std::uint32_t x, std::uint32_t y) {
  return pixel_offset(kVirtualBase, x, y);
}

// n >= 1 pixels of row y from x on, every byte's mask ANDed with pattern: the first byte
// partly, the inner bytes whole, the last one partly.
void byte_run(std::uint32_t x, std::uint32_t y, std::uint32_t n, std::uint8_t pattern,
              std::uint16_t colour) {
  std::uint16_t offset = virtual_offset(x, y);
  const unsigned first = std::min<std::uint32_t>(n, 8);
  const unsigned s = x % 8;
  solid_write(offset, VMASK[first][s] & pattern, colour);
  n -= VDELTA[first][s];
  for (; n > 8; n -= 8) solid_write(++offset, kAllColumns & pattern, colour);
  if (n > 0) solid_write(++offset, VMASK[n][0] & pattern, colour);
}

// n >= 1 pixels of column x from row y on, going down (step 80) or up (step -80).
void column_run(std::uint32_t x, std::uint32_t y, std::uint32_t n, std::int32_t row_step,
                std::uint16_t colour) {
  std::uint16_t offset = virtual_offset(x, y);
  const std::uint8_t mask = BMASK[x % 8];
  for (; n > 0; --n) {
    solid_write(offset, mask, colour);
    offset = static_cast<std::uint16_t>(offset + row_step);
  }
}

// Run-slice over a major extent M and a minor extent m (M > m > 0): the line has M + 1
// pixels in runs along the major axis, one run per minor step. draw_run(major, minor, length)
// draws the run starting major steps from the start, minor steps across.
template <typename DrawRun>
void run_slice(std::uint32_t major_extent, std::uint32_t minor_extent, DrawRun draw_run) {
  SECLEN = static_cast<std::uint16_t>(major_extent / minor_extent);
  DIFF = static_cast<std::uint16_t>(major_extent % minor_extent);
  DELTA = static_cast<std::uint16_t>(minor_extent);
  const std::int32_t quotient = SECLEN, remainder = DIFF, minor = DELTA;
  std::int32_t err = minor / 2 - remainder;
  const std::uint32_t pixels = major_extent + 1;
  std::uint32_t done = 0;
  std::uint32_t run = static_cast<std::uint32_t>(quotient / 2 + 1);
  for (std::uint32_t step = 0;; ++step) {
    const std::uint32_t length = std::min(run, pixels - done);
    draw_run(done, step, length);
    done += length;
    if (done == pixels) return;
    err -= remainder;
    if (err < 0) {
      err += minor;
      run = static_cast<std::uint32_t>(quotient + 1);
    } else {
      run = static_cast<std::uint32_t>(quotient);
    }
  }
}

}  // namespace

std::uint16_t InitGraph_(const Palette&) {
  reset_video_memory();
  return 0;
}

void CloseGraph_() { CLRSCR_(); }

void CLRSCR_() {
  for (auto& plane : VMEM.plane)
    std::fill_n(plane.begin() + kVisibleBase, kRowBytes * 480, std::uint8_t{0});
}

void PutPixel_(std::uint16_t x, std::uint16_t y, std::uint16_t colour) {
  solid_write(virtual_offset(x, y), BMASK[x % 8], colour);
}

std::uint16_t GetPixel_(std::uint16_t x, std::uint16_t y) {
  const std::uint16_t offset = pixel_offset(kVisibleBase, x, y);
  const unsigned bit = 7 - x % 8;
  std::uint16_t colour = 0;
  for (unsigned k = 0; k < 4; ++k)
    colour = static_cast<std::uint16_t>(colour | ((VMEM.plane[k][offset] >> bit) & 1u) << k);
  return colour;
}

void VLine_(std::uint16_t x, std::uint16_t ys, std::uint16_t ye, std::uint16_t colour) {
  column_run(x, std::min(ys, ye), static_cast<std::uint32_t>(std::abs(ye - ys)) + 1, kRowBytes,
             colour);
}

void HLine_(std::uint16_t xs, std::uint16_t xe, std::uint16_t y, std::uint16_t colour) {
  byte_run(std::min(xs, xe), y, static_cast<std::uint32_t>(std::abs(xe - xs)) + 1, kAllColumns,
           colour);
}

void DVLine_(std::uint16_t x, std::uint16_t ys, std::uint16_t ye, std::uint16_t mask,
             std::uint16_t colour) {
  const unsigned wanted_parity = mask != 0 ? 0 : 1;
  std::uint32_t y = std::min(ys, ye);
  const std::uint32_t last = std::max(ys, ye);
  if (y % 2 != wanted_parity) ++y;
  if (y > last) return;
  column_run(x, y, (last - y) / 2 + 1, 2 * kRowBytes, colour);
}

void DHLine_(std::uint16_t xs, std::uint16_t xe, std::uint16_t y, std::uint16_t mask,
             std::uint16_t colour) {
  byte_run(std::min(xs, xe), y, static_cast<std::uint32_t>(std::abs(xe - xs)) + 1,
           mask != 0 ? kOddColumns : kEvenColumns, colour);
}

void Line_(std::uint16_t xs, std::uint16_t ys, std::uint16_t xe, std::uint16_t ye,
           std::uint16_t colour) {
  if (ys == ye) return HLine_(xs, xe, ys, colour);  // LINEA
  if (xs == xe) return VLine_(xs, ys, ye, colour);  // LINEB
  if (xe < xs) {
    std::swap(xs, xe);
    std::swap(ys, ye);
  }
  const std::int32_t dx = xe - xs;
  const std::int32_t dy = ye - ys;
  const std::int32_t y_step = dy > 0 ? 1 : -1;
  const std::int32_t rise = std::abs(dy);
  if (rise == dx) {  // LINEC (downwards), LINEF (upwards): one pixel per column and row
    for (std::int32_t i = 0; i <= dx; ++i)
      PutPixel_(static_cast<std::uint16_t>(xs + i), static_cast<std::uint16_t>(ys + y_step * i),
                colour);
  } else if (rise < dx) {  // LINED (downwards), LINEG (upwards): runs along x
    run_slice(static_cast<std::uint32_t>(dx), static_cast<std::uint32_t>(rise),
              [&](std::uint32_t along, std::uint32_t across, std::uint32_t length) {
                const std::int32_t row = ys + y_step * static_cast<std::int32_t>(across);
                byte_run(xs + along, static_cast<std::uint32_t>(row), length, kAllColumns, colour);
              });
  } else {  // LINEE (downwards), LINEH (upwards): runs along y
    run_slice(static_cast<std::uint32_t>(rise), static_cast<std::uint32_t>(dx),
              [&](std::uint32_t along, std::uint32_t across, std::uint32_t length) {
                const std::int32_t row = ys + y_step * static_cast<std::int32_t>(along);
                column_run(xs + across, static_cast<std::uint32_t>(row), length,
                           y_step * static_cast<std::int32_t>(kRowBytes), colour);
              });
  }
}

void FillWin_(std::uint16_t left, std::uint16_t top, std::uint16_t right, std::uint16_t bottom,
              std::uint16_t colour) {
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  const std::uint32_t n = static_cast<std::uint32_t>(right - left) + 1;
  const unsigned s = left % 8;
  // A row is a first byte, SECLEN whole bytes and a last byte (mask 0 when absent).
  std::uint8_t first_mask, last_mask;
  if (n <= 8) {
    first_mask = VMASK[n][s];
    SECLEN = 0;
    last_mask = n > 8 - s ? VMASK[n - (8 - s)][0] : 0;
  } else {
    first_mask = VMASK[8][s];
    SECLEN = static_cast<std::uint16_t>((n - 8 + s) / 8);
    last_mask = VMASK[(n - 8 + s) % 8][0];
  }
  std::uint16_t row_offset = virtual_offset(left, top);
  for (std::uint32_t y = top; y <= bottom; ++y) {
    std::uint16_t offset = row_offset;
    solid_write(offset, first_mask, colour);
    for (unsigned j = 0; j < SECLEN; ++j) solid_write(++offset, kAllColumns, colour);
    if (last_mask != 0) solid_write(++offset, last_mask, colour);
    row_offset = static_cast<std::uint16_t>(row_offset + kRowBytes);
  }
}

}  // namespace q47
