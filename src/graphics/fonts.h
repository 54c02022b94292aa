// The four bitmap fonts SYSTEM, SMALL, LARGE and SYMBOL, built into the program as constant data.
//
// A font block is 256 glyph records of 64 bytes, the record of code n at byte 64 * n:
//   bytes 0-1   width in pixels (0..16), also the advance to the next character
//   bytes 2-3   height in rows (0..24); glyphs of any height hang from the text position
//   bytes 4-15  reserved, zero
//   bytes 16-63 24 row words, top row first; bit 15 is the leftmost column
// All 16-bit fields are little-endian. Bits right of the width and rows below the height are 0;
// a code without a glyph has width 0 and height 0.
//
// The blocks are generated at build time (tools/fontgen) from the Terminus bitmap font and the
// text-art files under tools/fonts; they are not written by hand.
#pragma once

#include <array>
#include <cstdint>

namespace q47 {

inline constexpr unsigned kGlyphRecordBytes = 64;
inline constexpr unsigned kGlyphRows = 24;
inline constexpr unsigned kGlyphMaxWidth = 16;
inline constexpr unsigned kGlyphRowsOffset = 16;

using FontBlock = std::array<std::uint8_t, 256 * kGlyphRecordBytes>;

extern const FontBlock SYSTEM;  // font 0: 12-row text, compact 7-row digits
extern const FontBlock SMALL;   // font 1: 12-row text with the Czech letters
extern const FontBlock LARGE;   // font 2: 24-row text with the Czech letters, 14-row digits
extern const FontBlock SYMBOL;  // font 3: pictograms and the 6 x 7 character-display set

inline std::uint16_t glyph_field(const FontBlock& font, std::uint8_t code, unsigned offset) {
  const unsigned at = code * kGlyphRecordBytes + offset;
  return static_cast<std::uint16_t>(font[at] | font[at + 1] << 8);
}

inline std::uint16_t glyph_width(const FontBlock& font, std::uint8_t code) {
  return glyph_field(font, code, 0);
}

inline std::uint16_t glyph_height(const FontBlock& font, std::uint8_t code) {
  return glyph_field(font, code, 2);
}

// Row word `row` (0..23) of the glyph; bit 15 is the leftmost column.
inline std::uint16_t glyph_row(const FontBlock& font, std::uint8_t code, unsigned row) {
  return glyph_field(font, code, kGlyphRowsOffset + 2 * (row % kGlyphRows));
}

}  // namespace q47
