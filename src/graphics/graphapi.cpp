/*
 * Hands the drawing calls to the driver's underscore-named routines and paints the start-up
 * picture itself. That picture is computed pixel by pixel in frame_colour, packed eight pixels to
 * a cell and written by byte offset, with the stored switch face on top. ClrScr fills cells from
 * kVirtualBase, the base that Refresh then names as its source.
 */
#include "graphics/graphapi.h"

#include "graphics/blit.h"
#include "graphics/driver.h"
#include "graphics/banks.h"
#include "graphics/images.h"

namespace q47 {

namespace {

// A colour as the driver takes it: widened with sign, so -1 becomes FFFFh (colour 15).
std::uint16_t widen(std::int8_t color) {
  return static_cast<std::uint16_t>(static_cast<std::int16_t>(color));
}

struct Box {
  unsigned left, top, right, bottom;
  constexpr bool contains(unsigned x, unsigned y) const {
    return left <= x && x <= right && top <= y && y <= bottom;
  }
};

constexpr Box kKeyBars[] = {
    {348, 140, 363, 159}, {348, 200, 363, 219}, {348, 260, 363, 279}, {348, 320, 363, 339}};
// Lies 4 pixels inside kBlueFrame on each side and leaves 4 pixels around the 320 x 240 window,
// which covers columns 16 to 335 and rows 120 to 359.
constexpr Box kInnerArea{12, 116, 339, 363};
constexpr Box kBlueFrame{kScreenFrameLeft, kScreenFrameTop, kScreenFrameRight, kScreenFrameBottom};

}  // namespace

unsigned frame_colour(unsigned x, unsigned y) {
  for (const Box& bar : kKeyBars)
    if (bar.contains(x, y)) return 1;
  // Must come before the blue frame, which encloses this area and would otherwise colour it 2.
  if (kInnerArea.contains(x, y)) return 0;
  if (kBlueFrame.contains(x, y)) return 2;
  return 14;
}

std::uint16_t InitGraph() {
  if (InitGC() != 0) return 1;
  InitGraph_(PALETTE);
  for (unsigned offset = kFrameFirstOffset; offset < kFrameEndOffset; ++offset) {
    // Offset 9602, for example, is byte 2 of row 120, so x is 16 and y is 120.
    const unsigned x = offset % kRowBytes * 8, y = offset / kRowBytes;
    std::array<std::uint8_t, 8> colours{};
    for (unsigned i = 0; i < 8; ++i) colours[i] = static_cast<std::uint8_t>(frame_colour(x + i, y));
    Write_(static_cast<std::uint16_t>(offset), make_cell(colours));
  }
  // Follows the frame loop because the face's rows 181 to 316 lie within the frame's rows, which
  // would paint over it.
  for (unsigned r = 0; r < kFaceRows; ++r)
    for (unsigned j = 0; j < kFaceCells; ++j)
      Write_(static_cast<std::uint16_t>(kSwitchFaceOffset + kRowBytes * r + j),
             FnSw[r * kFaceCells + j]);
  return 0;
}

void CloseGraph() {
  CloseGraph_();
  CloseGC();
}

void ClrScr(std::int8_t color) {
  // The low four bits choose the cell, so -1 gives 15, as it does when drawing.
  const PlaneCell cell = cmask[static_cast<unsigned>(color) & 0x0Fu];
  for (unsigned r = 0; r < kWindowRows; ++r)
    for (unsigned j = 0; j < kWindowRowBytes; ++j)
      Write_(static_cast<std::uint16_t>(kVirtualBase + kRowBytes * r + j), cell);
}

void Refresh() { Refresh_(kRefreshDestination, kVirtualBase); }

void Pixel(std::uint16_t x, std::uint8_t y, std::int8_t color) { PutPixel_(x, y, widen(color)); }

std::uint8_t GetPixel(std::uint16_t x, std::uint16_t y) {
  return static_cast<std::uint8_t>(GetPixel_(x, y));
}

void VLine(std::uint16_t x, std::uint8_t ys, std::uint8_t ye, std::int8_t color) {
  VLine_(x, ys, ye, widen(color));
}

void HLine(std::uint16_t xs, std::uint16_t xe, std::uint8_t y, std::int8_t color) {
  HLine_(xs, xe, y, widen(color));
}

void DotVLine(std::uint16_t x, std::uint8_t ys, std::uint8_t ye, std::int8_t color,
              std::uint8_t mask) {
  // The driver takes the mask before the colour, the reverse of this function's order; swapped
  // integers would still compile.
  DVLine_(x, ys, ye, mask, widen(color));
}

void DotHLine(std::uint16_t xs, std::uint16_t xe, std::uint8_t y, std::int8_t color,
              std::uint8_t mask) {
  DHLine_(xs, xe, y, mask, widen(color));
}

void Line(std::uint16_t xs, std::uint8_t ys, std::uint16_t xe, std::uint8_t ye, std::int8_t color) {
  Line_(xs, ys, xe, ye, widen(color));
}

void FillWin(std::uint16_t left, std::uint8_t top, std::uint16_t right, std::uint8_t bottom,
             std::int8_t color) {
  FillWin_(left, top, right, bottom, widen(color));
}

}  // namespace q47
