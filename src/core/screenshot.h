// Screenshots: the shown window of the virtual display with its 4-pixel black margin (columns
// 12 to 339, lines 116 to 363 of the visible page) as a 4-bit BMP of 328 x 248 pixels, named
// after the controller's mode. The file is built in memory from a pixel reader and the
// palette, then written in one piece; it is always 40,790 bytes long.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "core/file_port.h"

namespace q47 {

inline constexpr std::size_t kBmpHeaderBytes = 54;
inline constexpr std::size_t kBmpPaletteBytes = 64;
inline constexpr std::size_t kBmpRowBytes = 164;
inline constexpr std::size_t kBmpRows = 248;
inline constexpr std::size_t kBmpFileBytes =
    kBmpHeaderBytes + kBmpPaletteBytes + kBmpRows * kBmpRowBytes;  // 40,790

using BmpFile = std::array<std::uint8_t, kBmpFileBytes>;
using BmpFileName = std::array<char, 16>;
// Colour index 0..15 of pixel (x, y) of the visible page.
using PixelReader = std::function<std::uint8_t(std::uint16_t x, std::uint16_t y)>;
// Red, green and blue, 6-bit, for each of the 16 colour indexes.
using Palette48 = std::array<std::uint8_t, 48>;

// The file header and information header written at the start of every file.
extern const std::array<std::uint8_t, kBmpHeaderBytes> BMPhdr;

// "SCR_%02X.BMP" for the mode byte.
BmpFileName bmp_file_name(std::uint8_t mode);

// The complete file: header, the 16 colours as blue, green, red, 0 (each 6-bit value times 4),
// then 248 rows bottom line first, two pixels per byte, the left one in the upper four bits.
BmpFile bmp_file(const Palette48& palette, const PixelReader& get_pixel);

// Writes the file for `mode` through the file port, replacing an older one in one step; the
// notice says whether it was saved.
FileNotice write_bmp(FilePort& files, std::uint8_t mode, const Palette48& palette,
                     const PixelReader& get_pixel);

// The screenshot of the visible page as last shown, named after `REZIM` of `DATA3`, with the
// display's `PALETTE`.
FileNotice SaveBMP(FilePort& files);

}  // namespace q47
