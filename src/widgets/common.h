// Names shared by the widgets: the palette colours and font numbers they draw with, and the
// wrapping of computed positions to the widths the drawing interface takes (columns 16-bit,
// rows 8-bit), so that y + 4 below row 252 lands where the hardware would put it.
#pragma once

#include <cstdint>

namespace q47::widget {

inline constexpr std::int8_t kBlack = 0;
inline constexpr std::int8_t kDarkGrey = 1;
inline constexpr std::int8_t kLightBlue = 3;
inline constexpr std::int8_t kGreen = 5;
inline constexpr std::int8_t kDarkCyan = 6;
inline constexpr std::int8_t kCyan = 7;
inline constexpr std::int8_t kRed = 9;
inline constexpr std::int8_t kMagenta = 11;
inline constexpr std::int8_t kYellow = 13;
inline constexpr std::int8_t kLightGrey = 14;
inline constexpr std::int8_t kWhite = 15;

inline constexpr std::int8_t kSystemFont = 0;
inline constexpr std::int8_t kSmallFont = 1;
inline constexpr std::int8_t kLargeFont = 2;
inline constexpr std::int8_t kSymbolFont = 3;

constexpr std::uint8_t row(int y) { return static_cast<std::uint8_t>(y); }
constexpr std::uint16_t col(int x) { return static_cast<std::uint16_t>(x); }

}  // namespace q47::widget
