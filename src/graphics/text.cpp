// Glyph and text drawing: each glyph row word is shifted to the glyph's bit position and split
// into up to three bytes, each written under its edge mask with solid_write (set/reset), the
// background first when it is opaque.
#include "graphics/text.h"

#include "graphics/vram.h"

namespace q47 {

namespace {

// Bits of the run of `width` columns starting at position `start` that fall into byte `byte`.
constexpr EdgeMaskTable edge_masks(unsigned byte) {
  EdgeMaskTable table{};
  for (unsigned width = 1; width <= kGlyphMaxWidth; ++width)
    for (unsigned start = 0; start < 8; ++start) {
      // The run lies in a 24-bit window with the leftmost pixel at bit 23. Width 6 at start 5
      // gives 0x3F << 13 = 0x7E000, so the three bytes are 0x07, 0xE0 and 0x00.
      const std::uint32_t run = ((1u << width) - 1) << (24 - start - width);
      table[width - 1][start] = static_cast<std::uint8_t>(run >> (16 - 8 * byte));
    }
  return table;
}

// Strings are walked up to their NUL, but never past their first 256 codes.
template <typename Visit>
void for_each_code(const char* text, Visit visit) {
  // The count is tested before the byte is read, so a text without a NUL is read no further than
  // index 255. The cast keeps codes from 0x80 up positive where char is signed.
  for (unsigned i = 0; i < kMaxTextCodes && text[i] != '\0'; ++i)
    visit(static_cast<std::uint8_t>(text[i]));
}

}  // namespace

const EdgeMaskTable MASK1 = edge_masks(0);
const EdgeMaskTable MASK2 = edge_masks(1);
const EdgeMaskTable MASK3 = edge_masks(2);

std::uint16_t GetCharWidth_(std::uint8_t code, const FontBlock& font) {
  return glyph_width(font, code);
}

std::uint16_t GetCharHeight_(std::uint8_t code, const FontBlock& font) {
  return glyph_height(font, code);
}

std::uint16_t Char_(std::uint16_t x, std::uint16_t y, std::uint8_t code, const FontBlock& font,
                    std::int16_t foreground, std::int16_t background) {
  // Widths and heights are clamped to the record's size, whatever a block holds.
  const unsigned width = glyph_width(font, code);
  const unsigned height = glyph_height(font, code);
  // The advance uses the width before the clamp below, the same value GetTextWidth_ sums, so
  // drawing and measuring stay in step.
  const auto next_x = static_cast<std::uint16_t>(x + width);
  // Width 0 has no entry in the mask tables: width - 1 would wrap and index far outside them.
  if (width == 0 || height == 0) return next_x;
  const unsigned mask_width = width < kGlyphMaxWidth ? width : kGlyphMaxWidth;
  const unsigned rows = height < kGlyphRows ? height : kGlyphRows;
  const unsigned start = x % 8;
  const std::array<std::uint8_t, 3> masks{
      MASK1[mask_width - 1][start], MASK2[mask_width - 1][start], MASK3[mask_width - 1][start]};
  const auto fg = static_cast<unsigned>(foreground) & 15u;
  const auto bg = static_cast<unsigned>(background) & 15u;
  for (unsigned row = 0; row < rows; ++row) {
    // Bit 15 of the row word is its leftmost column; the two shifts line it up with the 24-bit
    // window of edge_masks, so data and masks split into bytes alike.
    const std::uint32_t bits = static_cast<std::uint32_t>(glyph_row(font, code, row)) << 8 >> start;
    // For x = 13, y = 2 and row 0 this is 40000 + 160 + 1 = 40161.
    const std::uint16_t offset = pixel_offset(kVirtualBase, x, y + row);
    for (unsigned k = 0; k < 3; ++k) {
      if (masks[k] == 0) continue;
      const auto data = static_cast<std::uint8_t>(bits >> (16 - 8 * k));
      const auto at = static_cast<std::uint16_t>(offset + k);
      // The two write masks are disjoint and together make up masks[k], so neighbouring pixels in
      // the same byte keep their colour. Background 0 is opaque; only a negative one is left out.
      if (background >= 0) solid_write(at, static_cast<std::uint8_t>(~data & masks[k]), bg);
      solid_write(at, static_cast<std::uint8_t>(data & masks[k]), fg);
    }
  }
  return next_x;
}

std::uint16_t GetTextWidth_(const char* text, const FontBlock& font) {
  unsigned sum = 0;
  for_each_code(text, [&](std::uint8_t code) { sum += glyph_width(font, code); });
  // Three glyphs 6 wide measure 17; the test for 0 keeps an empty text from wrapping to 65535.
  return static_cast<std::uint16_t>(sum == 0 ? 0 : sum - 1);
}

std::uint16_t GetTextHeight_(const char* text, const FontBlock& font) {
  std::uint16_t height = 0;
  for_each_code(text, [&](std::uint8_t code) {
    const std::uint16_t h = glyph_height(font, code);
    if (h > height) height = h;
  });
  return height;
}

std::uint16_t Text_(std::uint16_t x, std::uint16_t y, const char* text, const FontBlock& font,
                    std::int16_t foreground, std::int16_t background) {
  // Each Char_ returns the left edge of the next glyph, which becomes the new x.
  for_each_code(text,
                [&](std::uint8_t code) { x = Char_(x, y, code, font, foreground, background); });
  return x;
}

const FontBlock& font_block(std::int8_t font) {
  switch (font) {
    case 1: return SMALL;
    case 2: return LARGE;
    case 3: return SYMBOL;
    default: return SYSTEM;
  }
}

std::uint8_t GetCharWidth(std::uint8_t c, std::int8_t font) {
  return static_cast<std::uint8_t>(GetCharWidth_(c, font_block(font)));
}

std::uint8_t GetCharHeight(std::uint8_t c, std::int8_t font) {
  return static_cast<std::uint8_t>(GetCharHeight_(c, font_block(font)));
}

std::uint16_t Char(std::uint16_t x, std::uint8_t y, std::uint8_t c, std::int8_t font,
                   std::int8_t color) {
  return Char_(x, y, c, font_block(font), color, -1);
}

std::uint16_t GetTextWidth(const char* str, std::int8_t font) {
  return GetTextWidth_(str, font_block(font));
}

std::uint16_t GetTextHeight(const char* str, std::int8_t font) {
  return GetTextHeight_(str, font_block(font));
}

std::uint16_t Text(std::uint16_t x, std::uint8_t y, const char* str, std::int8_t font,
                   std::int8_t color) {
  return Text_(x, y, str, font_block(font), color, -1);
}

}  // namespace q47
