/*
 * Converts planar video memory to XRGB pixels through two tables. SPREAD regroups each plane byte
 * into four pixel pairs at compile time, and the constructor fills pair_xrgb_ from the palette.
 * convert only reads that table, so another palette needs another presenter.
 */
#include "graphics/presenter.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace q47 {

static_assert(std::endian::native == std::endian::little,
              "the pixel-pair table stores the left pixel at the lower address");

namespace {

// SPREAD[b]: byte j holds bit 7 - 2j of b in bit 4 and bit 6 - 2j in bit 0, so that the
// four planes ORed together at shifts 0 to 3 give, per byte, a pair of colour indexes.
constexpr auto SPREAD = [] {
  std::array<std::uint32_t, 256> table{};
  for (unsigned b = 0; b < 256; ++b)
    for (unsigned j = 0; j < 4; ++j) {
      // For example, b = 41h has bits 6 and 0 set, the right pixels of pairs 0 and 3, and gives
      // 01000001h.
      const unsigned left = (b >> (7 - 2 * j)) & 1u, right = (b >> (6 - 2 * j)) & 1u;
      table[b] |= (left << 4 | right) << (8 * j);
    }
  return table;
}();

}  // namespace

std::array<std::uint32_t, 16> palette_xrgb(const Palette& palette) {
  std::array<std::uint32_t, 16> colours{};
  for (unsigned i = 0; i < 16; ++i)
    colours[i] = std::uint32_t{dac_to_8bit(palette[3 * i])} << 16 |
                 std::uint32_t{dac_to_8bit(palette[3 * i + 1])} << 8 |
                 dac_to_8bit(palette[3 * i + 2]);
  return colours;
}

PagePresenter::PagePresenter(const Palette& palette) {
  const auto colours = palette_xrgb(palette);
  // Pair 12h puts colour 1 in the low half and colour 2 in the high half, so the left pixel is
  // stored first.
  for (unsigned pair = 0; pair < 256; ++pair)
    pair_xrgb_[pair] = std::uint64_t{colours[pair & 15]} << 32 | colours[pair >> 4];
}

void PagePresenter::convert(std::span<std::uint32_t, kPagePixels> page_xrgb, unsigned first_row,
                            unsigned row_count) const {
  // Clamping the start first keeps the subtraction below from wrapping; start 470 with 20 rows
  // ends at 480.
  first_row = std::min(first_row, kPageHeight);
  const unsigned end_row = first_row + std::min(row_count, kPageHeight - first_row);
  const auto& p0 = VMEM.plane[0];
  const auto& p1 = VMEM.plane[1];
  const auto& p2 = VMEM.plane[2];
  const auto& p3 = VMEM.plane[3];
  // One offset addresses the planes and, times 8, the picture, which relies on the visible page
  // starting at 0: offset 9602 is pixel 76816, row 120, column 16.
  for (unsigned offset = kVisibleBase + first_row * kRowBytes; offset < end_row * kRowBytes;
       ++offset) {
    const std::uint32_t pairs = SPREAD[p0[offset]] | SPREAD[p1[offset]] << 1 |
                                SPREAD[p2[offset]] << 2 | SPREAD[p3[offset]] << 3;
    const std::uint64_t pixels[4] = {pair_xrgb_[pairs & 0xFF], pair_xrgb_[(pairs >> 8) & 0xFF],
                                     pair_xrgb_[(pairs >> 16) & 0xFF], pair_xrgb_[pairs >> 24]};
    std::memcpy(&page_xrgb[offset * 8], pixels, sizeof pixels);
  }
}

}  // namespace q47
