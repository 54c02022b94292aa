#include "widgets/msg.h"

#include <array>
#include <cstdio>
#include <span>

#include "graphics/graphapi.h"
#include "graphics/text.h"
#include "link/format.h"
#include "link/receiver.h"
#include "link/records.h"
#include "widgets/common.h"
#include "widgets/grutil.h"
#include "widgets/msg_texts.h"
#include "widgets/scratch.h"

namespace q47 {

using namespace widget;

namespace {

constexpr std::uint8_t kBityWarning = 0x01;
constexpr std::uint8_t kFirstWarningCode = 100;

struct HelpTable {
  std::uint8_t mode;
  std::span<const char* const> texts;
};

const std::array<HelpTable, 9> kHelpTables = {{
    {16, HelpB1},
    {17, HelpB2},
    {21, HelpB6},
    {22, HelpB7},
    {25, HelpB10},
    {26, HelpB11},
    {35, HelpB5},
    {131, HelpJ4},
    {224, HelpP},
}};

void fill_field(std::int8_t colour) { FillWin(10, 205, 260, 228, colour); }

// Copies the first line of text into `s` and returns the second line, or null for one line.
// Only the tables and print_code reach here; every first line of theirs fits `s`.
const char* split_lines(const char* text) {
  const std::uint8_t length = strccpy(s, text, '\r');
  return text[length] == '\0' ? nullptr : text + length + 1;
}

// The help symbol: eight symbol glyphs in five layers, each drawn over the one before.
void draw_help_symbol() {
  Text(12, 207, "\x16\x17", kSymbolFont, kBlack);
  Text(12, 207, "\x18\x19", kSymbolFont, kMagenta);
  Char(12, 207, 0x1A, kSymbolFont, kCyan);
  Char(26, 207, 0x1B, kSymbolFont, kDarkCyan);
  Text(12, 207, "\x1C\x1D", kSymbolFont, kYellow);
}

// A message, centred in the box.
void PrintMsg(const char* text, std::int8_t colour) {
  const char* second = split_lines(text);
  if (second == nullptr) {
    CText(135, 210, s, kSmallFont, colour);
  } else {
    CText(135, 205, s, kSmallFont, colour);
    CText(135, 215, second, kSmallFont, colour);
  }
}

// A help text beside the help symbol.
void PrintHelp(const char* text) {
  const char* second = split_lines(text);
  draw_help_symbol();
  Text(43, 205, s, kSmallFont, kBlack);
  if (second != nullptr) Text(43, 215, second, kSmallFont, kBlack);
}

// A controller message in its colours: yellow on red for an error, black on yellow for a warning.
void show(const ControllerMsg& message) {
  const bool error = message.level == MsgLevel::kError;
  fill_field(error ? kRed : kYellow);
  const std::int8_t colour = error ? kYellow : kBlack;
  if (message.text != nullptr) {
    PrintMsg(message.text, colour);
  } else {
    PrintMsg(untabled_msg_text(message).data(), colour);
  }
}

ControllerMsg error_msg(std::uint8_t index) {
  return {MsgLevel::kError, index, false, index < ErrMsg.size() ? ErrMsg[index] : nullptr};
}

}  // namespace

ControllerMsg warning_msg(std::uint8_t code) {
  const unsigned index = code - kFirstWarningCode;  // wraps far beyond the table below 100
  return {MsgLevel::kWarning, code, false, index < WarnMsg.size() ? WarnMsg[index] : nullptr};
}

ControllerMsg controller_msg(std::uint8_t bity, std::uint8_t errod) {
  if ((bity & kBityWarning) != 0) {
    ControllerMsg message = error_msg(0);
    message.warning_bit = true;
    return message;
  }
  if (errod == 0) return {};
  return errod < kFirstWarningCode ? error_msg(errod) : warning_msg(errod);
}

std::array<char, 16> untabled_msg_text(const ControllerMsg& message) {
  std::array<char, 16> text{};
  std::snprintf(text.data(), text.size(), "%s %u",
                message.level == MsgLevel::kError ? "ERROR" : "WARNING", unsigned{message.code});
  return text;
}

void Msg(std::uint8_t mode, std::uint8_t msg) {
  Box(8, 203, 261, 229);

  if (ComErr != 0) {
    fill_field(kCyan);
    PrintMsg(ComErrMsg, kBlack);
    return;
  }
  const ControllerMsg message = controller_msg(DATA3.BITY, DATA3.ERROD);
  if (message.level != MsgLevel::kNone) {
    show(message);
    return;
  }

  if (msg == kMsgNoHelp) return;
  if (mode == kMsgModeHelpC) {
    PrintHelp(HelpC[1]);
    return;
  }
  if (mode == kMsgModeWarning) {
    show(warning_msg(msg));
    return;
  }
  for (const HelpTable& table : kHelpTables) {
    if (table.mode != mode) continue;
    if (msg < table.texts.size()) PrintHelp(table.texts[msg]);
    return;
  }
}

}  // namespace q47
