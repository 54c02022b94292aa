// The message and help box at the bottom of the screen, inside the groove (8, 203)-(262, 230).
// Every pass each screen calls `Msg` last; the box shows the most urgent of: the lost link
// (`ComErr`), the warning bit of `DATA3.BITY`, the controller's error or warning `DATA3.ERROD`,
// and only then the screen's own help line or warning, chosen by the screen's mode.
//
// Codes without a text of their own (errors 51 to 99, warnings 124 to 255) fill the field in the
// error or warning colour and show the code's number, "ERROR 57" or "WARNING 130"; a help index
// beyond its screen's table shows no help. No code reaches past a table.
#pragma once

#include <array>
#include <cstdint>

namespace q47 {

// The controller's own message, ranked by the box below the lost link and above the screen's
// help: the warning bit 0x01 of `BITY` (the text `ErrMsg`[0], shown as an error), else the code
// `ERROD`: 1 to 99 an error, 100 and above a warning.
enum class MsgLevel : std::uint8_t { kNone, kWarning, kError };

struct ControllerMsg {
  MsgLevel level = MsgLevel::kNone;
  std::uint8_t code = 0;       // `ERROD`, or 0 for the warning bit
  bool warning_bit = false;    // the message stands for bit 0x01 of `BITY`
  const char* text = nullptr;  // the table's text (Kamenický, "\r" between two lines); null for a
                               // code without a text of its own
};

ControllerMsg controller_msg(std::uint8_t bity, std::uint8_t errod);
// A warning code 100 to 255 as the box shows it, also for the screens' own warnings.
ControllerMsg warning_msg(std::uint8_t code);

// What the box shows for a message without a table text: the code's number after its kind,
// "ERROR 57" or "WARNING 130".
std::array<char, 16> untabled_msg_text(const ControllerMsg& message);

// Modes that are not a screen's help table.
inline constexpr std::uint8_t kMsgModeHelpC = 3;      // always the second line of HelpC
inline constexpr std::uint8_t kMsgModeWarning = 200;  // msg is a warning code 100 to 123
inline constexpr std::uint8_t kMsgNoHelp = 0xFF;      // msg: nothing to show

// A message is centred on column 135 of the box, one line at row 210 or two at 205 and 215 (a
// carriage return divides them); help is the help symbol at (12, 207) and its lines from
// column 43 at rows 205 and 215. The first line passes through the scratch text `s`.
void Msg(std::uint8_t mode, std::uint8_t msg);

}  // namespace q47
