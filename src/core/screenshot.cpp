/*
 * Builds a 4-bit BMP of the display window in memory and hands it to the file port in one call.
 * The fixed header is made once, while the palette and the pixels are read for each picture.
 */
#include "core/screenshot.h"

#include <cstdio>

#include "graphics/driver.h"
#include "graphics/graphapi.h"
#include "link/records.h"

namespace q47 {

namespace {

constexpr std::uint16_t kFirstColumn = 12;
constexpr std::uint16_t kBottomLine = 363;

// Little-endian bytes of a 16- or 32-bit header field.
constexpr void put_le(std::array<std::uint8_t, kBmpHeaderBytes>& header, std::size_t offset,
                      std::uint32_t value, std::size_t bytes) {
  // The lowest byte goes first: the file size 40,790 is 0x9F56 and is stored as 56 9F 00 00.
  for (std::size_t i = 0; i < bytes; ++i) header[offset + i] = (value >> (8 * i)) & 0xFF;
}

constexpr std::array<std::uint8_t, kBmpHeaderBytes> make_header() {
  // Starts zeroed, so the fields not set below, such as the compression, stay 0.
  std::array<std::uint8_t, kBmpHeaderBytes> header{};
  header[0] = 'B';
  header[1] = 'M';
  put_le(header, 2, kBmpFileBytes, 4);
  // 54 + 64 = 118, where the first row starts.
  put_le(header, 10, kBmpHeaderBytes + kBmpPaletteBytes, 4);  // pixel data offset
  put_le(header, 14, 40, 4);                                  // information header size
  put_le(header, 18, 328, 4);                                 // width
  put_le(header, 22, kBmpRows, 4);                            // height, bottom row first
  put_le(header, 26, 1, 2);                                   // planes
  put_le(header, 28, 4, 2);                                   // bits per pixel
  // 248 * 164 = 40,672 bytes. A row of 328 pixels fills 164 bytes, already a multiple of four as
  // BMP requires, so no padding is written.
  put_le(header, 34, kBmpRows * kBmpRowBytes, 4);             // pixel data size
  put_le(header, 38, 3780, 4);                                // pixels per metre, x
  put_le(header, 42, 3780, 4);                                // pixels per metre, y
  return header;
}

}  // namespace

const std::array<std::uint8_t, kBmpHeaderBytes> BMPhdr = make_header();

BmpFileName bmp_file_name(std::uint8_t mode) {
  BmpFileName name{};
  std::snprintf(name.data(), name.size(), "SCR_%02X.BMP", static_cast<unsigned>(mode));
  return name;
}

BmpFile bmp_file(const Palette48& palette, const PixelReader& get_pixel) {
  BmpFile file{};
  auto out = file.begin();
  for (std::uint8_t byte : BMPhdr) *out++ = byte;
  for (std::size_t colour = 0; colour < 16; ++colour) {
    const std::uint8_t* rgb = &palette[3 * colour];
    // BMP stores blue first, hence the reversed channels. The shift scales 6 bits to 8: 63 becomes
    // 252.
    for (std::size_t channel : {2, 1, 0}) *out++ = static_cast<std::uint8_t>(rgb[channel] << 2);
    *out++ = 0;
  }
  for (std::uint16_t k = 0; k < kBmpRows; ++k) {
    const auto y = static_cast<std::uint16_t>(kBottomLine - k);
    for (std::uint16_t j = 0; j < kBmpRowBytes; ++j) {
      const auto x = static_cast<std::uint16_t>(kFirstColumn + 2 * j);
      // The mask keeps a reader's upper bits out of the neighbouring pixel's half of the byte.
      const auto left = static_cast<std::uint8_t>(get_pixel(x, y) & 0x0F);
      const auto right =
          static_cast<std::uint8_t>(get_pixel(static_cast<std::uint16_t>(x + 1), y) & 0x0F);
      *out++ = static_cast<std::uint8_t>(left << 4 | right);
    }
  }
  return file;
}

FileNotice write_bmp(FilePort& files, std::uint8_t mode, const Palette48& palette,
                     const PixelReader& get_pixel) {
  const BmpFile file = bmp_file(palette, get_pixel);
  const BmpFileName name = bmp_file_name(mode);
  return write_notice(name.data(), files.write_file(name.data(), file));
}

// Reads the shared display state at the time of the call, so the mode, palette and page should
// belong to the same picture.
FileNotice SaveBMP(FilePort& files) { return write_bmp(files, DATA3.REZIM, PALETTE, GetPixel); }

}  // namespace q47
