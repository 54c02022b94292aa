// PNG pictures encoded in memory with libpng: the visible page (640 x 480) or the shown window
// of the virtual display (320 x 240) of video memory, as a 4-bit palette image whose 16 entries
// are the palette's colours; or any RGBA picture. Writing the bytes to a file is left to the
// caller.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "graphics/driver.h"

namespace q47 {

enum class PngRegion { visible_page, virtual_display };

// The encoded PNG; empty if libpng fails.
std::vector<std::uint8_t> encode_png(PngRegion region, const Palette& palette = PALETTE);

// A picture given as one colour index (low 4 bits) per pixel, rows of `width` from the top-left
// corner, as a 4-bit palette PNG; empty if libpng fails or the sizes do not agree.
std::vector<std::uint8_t> encode_indexed_png(unsigned width, unsigned height,
                                             std::span<const std::uint8_t> indexes,
                                             const Palette& palette = PALETTE);

// An RGBA picture (4 bytes a pixel, row by row from the top, alpha not premultiplied) as PNG;
// empty if libpng fails or `rgba` does not hold width x height pixels.
std::vector<std::uint8_t> encode_rgba_png(unsigned width, unsigned height,
                                          std::span<const std::uint8_t> rgba);

}  // namespace q47
