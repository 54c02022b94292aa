/*
 * Pairs the incoming bytes into messages, reads their meaning and words them for the log. The
 * decoder only uses the first byte to choose the kind and passes the second on unchecked. Whether
 * that second byte makes sense is settled later by the accessors, which return nothing for a bad
 * value, and describe() prints such messages too.
 */
#include "sim/panel_messages.h"

#include <cstdio>

#include "link/switch_functions.h"

namespace q47::sim {
namespace {

constexpr u8 kStatus = 0x0F;
constexpr u8 kPressed = 'l';
constexpr u8 kReleased = 'L';

std::string hex_byte(u8 b) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", b);
  return text;
}

}  // namespace

std::optional<int> PanelMessage::switch_position() const {
  // The low four bits hold the position plus one: 0x94 has 4 there, which is position 3, and 0 or
  // 6 to 15 give nothing.
  const int low = second & 0x0F;
  if (kind != Kind::status || low < 1 || low > 5) return std::nullopt;
  return low - 1;
}

std::array<bool, 4> PanelMessage::keys_held() const {
  if (kind != Kind::status) return {};
  // The bits do not follow the key order; 0x94 has 0x80 and 0x10 set, so F1 and F3 are held.
  return {(second & 0x80) != 0, (second & 0x20) != 0, (second & 0x10) != 0, (second & 0x40) != 0};
}

std::optional<int> PanelMessage::key() const {
  if (kind != Kind::pressed && kind != Kind::released) return std::nullopt;
  // The indices run backwards after F1: index 1 is F4 and index 3 is F2.
  constexpr std::array<int, 4> kKeyOfIndex = {1, 4, 3, 2};
  if (second >= kKeyOfIndex.size()) return std::nullopt;
  return kKeyOfIndex[second];
}

std::optional<PanelMessage> PanelDecoder::feed(u8 byte) {
  // Whatever follows a start byte completes the message, even another start byte: "l" then "L" is
  // a press with the unknown index 76.
  if (pending_) {
    const u8 first = *pending_;
    pending_.reset();
    const auto kind = first == kStatus    ? PanelMessage::Kind::status
                      : first == kPressed ? PanelMessage::Kind::pressed
                                          : PanelMessage::Kind::released;
    return PanelMessage{kind, first, byte};
  }
  if (byte == kStatus || byte == kPressed || byte == kReleased) {
    pending_ = byte;
    return std::nullopt;
  }
  return PanelMessage{PanelMessage::Kind::stray, byte, 0};
}

std::string describe(const PanelMessage& message) {
  // Built by appending: each part goes onto the end of the text.
  std::string text;
  switch (message.kind) {
    case PanelMessage::Kind::status: {
      const auto position = message.switch_position();
      text = "status: switch ";
      if (position) {
        text += std::to_string(*position);
        text += " (";
        text += switch_function_name(kSwitchFunctions[static_cast<std::size_t>(*position)]);
        text += ")";
      } else {
        text += "? (bad value)";
      }
      const auto held = message.keys_held();
      std::string keys;
      for (std::size_t i = 0; i < held.size(); ++i) {
        if (held[i]) keys += " F" + std::to_string(i + 1);
      }
      // Each key brings its own leading space, hence none after "held".
      text += keys.empty() ? ", no key held" : ", held" + keys;
      break;
    }
    case PanelMessage::Kind::pressed:
    case PanelMessage::Kind::released: {
      const auto key = message.key();
      text = message.kind == PanelMessage::Kind::pressed ? "pressed " : "released ";
      if (key) {
        text += 'F';
        text += std::to_string(*key);
      } else {
        text += "unknown key index ";
        text += std::to_string(message.second);
      }
      break;
    }
    case PanelMessage::Kind::stray:
      // Returns early because a stray byte has no second byte for the closing hex pair.
      return "stray byte " + hex_byte(message.first) + " (starts no message)";
  }
  text += " (" + hex_byte(message.first) + " " + hex_byte(message.second) + ")";
  return text;
}

}  // namespace q47::sim
