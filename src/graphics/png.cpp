/*
 * Encodes video memory or a caller's pixels as PNG bytes in memory. encode_png unpacks the plane
 * cells into one index per byte and goes through encode_indexed_png, which adds the colour table;
 * encode_rgba_png hands its pixels over directly. Both paths end in write_png, and a failure comes
 * back as an empty vector.
 */
#include "graphics/png.h"

#include <png.h>

#include "graphics/blit.h"
#include "graphics/presenter.h"

namespace q47 {
namespace {

// libpng's simplified writer, asked once for the size and once to write.
std::vector<std::uint8_t> write_png(png_image& image, const void* pixels, const void* colormap) {
  // With a null buffer libpng only reports the size needed. In the second call size goes in as the
  // capacity and comes back as the bytes written. The row stride of 0 means tightly packed rows.
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels, 0, colormap)) return {};
  std::vector<std::uint8_t> bytes(size);
  if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels, 0, colormap)) return {};
  bytes.resize(size);
  return bytes;
}

}  // namespace

std::vector<std::uint8_t> encode_png(PngRegion region, const Palette& palette) {
  const bool page = region == PngRegion::visible_page;
  const unsigned width = page ? kPageWidth : 320, height = page ? kPageHeight : 240;
  const std::uint16_t base = page ? kVisibleBase : kVirtualBase;

  std::vector<std::uint8_t> indexes(std::size_t{width} * height);
  for (unsigned y = 0; y < height; ++y)
    for (unsigned x = 0; x < width; x += 8) {
      // One read yields eight pixels; both widths are multiples of 8, so x + i stays within the
      // row.
      const PlaneCell cell = Read_(pixel_offset(base, x, y));
      for (unsigned i = 0; i < 8; ++i)
        indexes[std::size_t{y} * width + x + i] = static_cast<std::uint8_t>(cell_pixel(cell, i));
    }
  return encode_indexed_png(width, height, indexes, palette);
}

std::vector<std::uint8_t> encode_indexed_png(unsigned width, unsigned height,
                                             std::span<const std::uint8_t> indexes,
                                             const Palette& palette) {
  // Zero sizes need their own test, since an empty span would match a product of 0.
  if (width == 0 || height == 0 || indexes.size() != std::size_t{width} * height) return {};
  std::vector<std::uint8_t> masked(indexes.begin(), indexes.end());
  // Works on a copy, as the input is read-only. Index 17 becomes 1, so no index points past the 16
  // colours.
  for (std::uint8_t& index : masked) index &= 0x0F;
  std::uint8_t colormap[16 * 3];
  for (unsigned i = 0; i < 48; ++i) colormap[i] = dac_to_8bit(palette[i]);

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = 16;
  return write_png(image, masked.data(), colormap);
}

std::vector<std::uint8_t> encode_rgba_png(unsigned width, unsigned height,
                                          std::span<const std::uint8_t> rgba) {
  if (width == 0 || height == 0 || rgba.size() != std::size_t{width} * height * 4) return {};
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = PNG_FORMAT_RGBA;
  return write_png(image, rgba.data(), nullptr);
}

}  // namespace q47
