// Compile-time drawing surface for the panel's stored pictures. A picture is painted pixel by
// pixel in colour indices from simple geometry (discs, rings, rectangles) and text art, then
// packed into plane cells for block writes, or into a one-colour bitmap. Everything here is
// constexpr, so the finished pictures are constant data in the program image.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "graphics/vram.h"

namespace q47::canvas {

// Positions in half pixels: pixel (x, y) has its centre at (2x + 1, 2y + 1), so shapes can be
// centred between pixels as well as on them.
struct Half {
  int x2;
  int y2;
};

constexpr Half pixel_centre(int x, int y) { return {2 * x + 1, 2 * y + 1}; }

// Squared distance in half pixels between a pixel's centre and a point.
constexpr int distance2(int x, int y, Half c) {
  const Half p = pixel_centre(x, y);
  return (p.x2 - c.x2) * (p.x2 - c.x2) + (p.y2 - c.y2) * (p.y2 - c.y2);
}

constexpr bool inside_disc(int x, int y, Half centre, int radius_half) {
  return distance2(x, y, centre) < radius_half * radius_half;
}

// A unit direction in thousandths, y growing downwards.
struct Direction {
  int dx_milli;
  int dy_milli;
};

// The point distance_half half pixels from centre in the given direction, rounded.
constexpr Half towards(Half centre, Direction d, int distance_half) {
  const auto scale = [](int milli, int length) {
    const int v = milli * length;
    return (v >= 0 ? v + 500 : v - 500) / 1000;
  };
  return {centre.x2 + scale(d.dx_milli, distance_half),
          centre.y2 + scale(d.dy_milli, distance_half)};
}

template <int W, int H>
struct Canvas {
  static constexpr int width = W;
  static constexpr int height = H;
  std::array<std::uint8_t, W * H> pixel{};

  constexpr explicit Canvas(std::uint8_t background) { pixel.fill(background); }

  constexpr std::uint8_t at(int x, int y) const { return pixel[y * W + x]; }

  // Pixels outside the canvas are ignored, so shapes may overhang its edges.
  constexpr void set(int x, int y, std::uint8_t colour) {
    if (x >= 0 && x < W && y >= 0 && y < H) pixel[y * W + x] = colour;
  }

  constexpr void fill_disc(Half centre, int radius_half, std::uint8_t colour) {
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        if (inside_disc(x, y, centre, radius_half)) set(x, y, colour);
  }

  // Text art: one string per row, '#' paints the colour, any other character leaves the pixel.
  template <std::size_t Rows>
  constexpr void stamp(int left, int top, const std::array<std::string_view, Rows>& art,
                       std::uint8_t colour) {
    for (int r = 0; r < static_cast<int>(Rows); ++r)
      for (int c = 0; c < static_cast<int>(art[r].size()); ++c)
        if (art[r][c] == '#') set(left + c, top + r, colour);
  }
};

// The plane cells of the region (left, top) to (left + 8 * Cells - 1, top + Rows - 1), row by
// row from the top; left is a multiple of 8 in every use.
template <int Cells, int Rows, int W, int H>
constexpr std::array<PlaneCell, Cells * Rows> plane_cells(const Canvas<W, H>& c, int left = 0,
                                                          int top = 0) {
  static_assert(Cells * 8 <= W && Rows <= H);
  std::array<PlaneCell, Cells * Rows> cells{};
  for (int r = 0; r < Rows; ++r)
    for (int j = 0; j < Cells; ++j) {
      PlaneCell cell = 0;
      for (int i = 0; i < 8; ++i) {
        const unsigned colour = c.at(left + 8 * j + i, top + r);
        for (unsigned k = 0; k < 4; ++k)
          if ((colour >> k) & 1u) cell |= PlaneCell{1} << (8 * k + 7 - i);
      }
      cells[r * Cells + j] = cell;
    }
  return cells;
}

// One bit per pixel, row by row from the top, bit 7 of a byte the leftmost pixel; a pixel is set
// where the canvas holds a nonzero value.
template <int W, int H>
constexpr std::array<std::uint8_t, W / 8 * H> one_colour_bits(const Canvas<W, H>& c) {
  static_assert(W % 8 == 0);
  std::array<std::uint8_t, W / 8 * H> bits{};
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      if (c.at(x, y) != 0) bits[y * (W / 8) + x / 8] |= static_cast<std::uint8_t>(0x80u >> (x % 8));
  return bits;
}

}  // namespace q47::canvas
