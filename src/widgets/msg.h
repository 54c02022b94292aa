// The message and help box at the bottom of the screen, inside the groove (8, 203)-(262, 230).
// Every pass each screen calls `Msg` last; the box shows the most urgent of: the lost link
// (`ComErr`), the warning bit of `DATA3.BITY`, the controller's error or warning `DATA3.ERROD`,
// and only then the screen's own help line or warning, chosen by the screen's mode.
//
// Codes without a text of their own (errors 51 to 99, warnings 124 to 255) fill the field in the
// error or warning colour and show the code's number, "ERROR 57" or "WARNING 130"; a help index
// beyond its screen's table shows no help. No code reaches past a table.
#pragma once

#include <cstdint>

namespace q47 {

// Modes that are not a screen's help table.
inline constexpr std::uint8_t kMsgModeHelpC = 3;      // always the second line of HelpC
inline constexpr std::uint8_t kMsgModeWarning = 200;  // msg is a warning code 100 to 123
inline constexpr std::uint8_t kMsgNoHelp = 0xFF;      // msg: nothing to show

// A message is centred on column 135 of the box, one line at row 210 or two at 205 and 215 (a
// carriage return divides them); help is the help symbol at (12, 207) and its lines from
// column 43 at rows 205 and 215. The first line passes through the scratch text `s`.
void Msg(std::uint8_t mode, std::uint8_t msg);

}  // namespace q47
