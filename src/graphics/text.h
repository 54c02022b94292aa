// Glyph and text drawing into the virtual display, and text measuring.
//
// The driver operations (trailing underscore) take a font block; the interface operations
// without it take a font number (1 SMALL, 2 LARGE, 3 SYMBOL, anything else SYSTEM) and always
// draw transparently. A glyph row is written as up to three whole bytes under edge masks, not
// pixel by pixel. Strings are NUL-terminated Kamenický bytes, read as unsigned codes; only their
// first 256 codes are drawn or measured. Every address wraps inside the planes, so no position
// or string reaches memory outside them.
#pragma once

#include <array>
#include <cstdint>

#include "graphics/fonts.h"

namespace q47 {

inline constexpr unsigned kMaxTextCodes = 256;

// Edge masks, indexed [width - 1][x mod 8]: the columns of a glyph row that fall into the first,
// second and third byte it touches.
using EdgeMaskTable = std::array<std::array<std::uint8_t, 8>, kGlyphMaxWidth>;
extern const EdgeMaskTable MASK1, MASK2, MASK3;

std::uint16_t GetCharWidth_(std::uint8_t code, const FontBlock& font);
std::uint16_t GetCharHeight_(std::uint8_t code, const FontBlock& font);
// Draws one glyph with its top-left corner at (x, y); a negative background is transparent.
// Returns x + the glyph's width.
std::uint16_t Char_(std::uint16_t x, std::uint16_t y, std::uint8_t code, const FontBlock& font,
                    std::int16_t foreground, std::int16_t background);
// Sum of the widths less 1 (0 for an empty string).
std::uint16_t GetTextWidth_(const char* text, const FontBlock& font);
// Greatest glyph height (0 for an empty string).
std::uint16_t GetTextHeight_(const char* text, const FontBlock& font);
// Draws the glyphs edge to edge; returns x after the last one.
std::uint16_t Text_(std::uint16_t x, std::uint16_t y, const char* text, const FontBlock& font,
                    std::int16_t foreground, std::int16_t background);

const FontBlock& font_block(std::int8_t font);

std::uint8_t GetCharWidth(std::uint8_t c, std::int8_t font);
std::uint8_t GetCharHeight(std::uint8_t c, std::int8_t font);
std::uint16_t Char(std::uint16_t x, std::uint8_t y, std::uint8_t c, std::int8_t font,
                   std::int8_t color);
std::uint16_t GetTextWidth(const char* str, std::int8_t font);
std::uint16_t GetTextHeight(const char* str, std::int8_t font);
std::uint16_t Text(std::uint16_t x, std::uint8_t y, const char* str, std::int8_t font,
                   std::int8_t color);

}  // namespace q47
