// The terminal's panel-state messages as the controller receives them: two bytes each, the full
// status (0x0F, status byte: bits 0-3 switch position + 1, 0x10 F3, 0x20 F2, 0x40 F4, 0x80 F1),
// a key pressed ("l", key index) or released ("L", key index), with the key indices F1 = 0,
// F4 = 1, F3 = 2, F2 = 3. The decoder takes the bytes as they come and resynchronises on the
// next message start after a byte that starts no message.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "link/records.h"

namespace q47::sim {

struct PanelMessage {
  enum class Kind { status, pressed, released, stray };
  Kind kind = Kind::stray;
  u8 first = 0;   // the message's first byte
  u8 second = 0;  // its second byte (nothing for a stray byte)

  // For a status: the switch position 0 to 4 (nothing for a value outside 1 to 5).
  std::optional<int> switch_position() const;
  // For a status: F1..F4 held (index 0 = F1).
  std::array<bool, 4> keys_held() const;
  // For a key message: the key number 1 to 4 (F1..F4), nothing for an unknown index.
  std::optional<int> key() const;
};

class PanelDecoder {
 public:
  // The message that this byte completes, if any.
  std::optional<PanelMessage> feed(u8 byte);
  void reset() { pending_.reset(); }

 private:
  std::optional<u8> pending_;  // first byte of a message waiting for its second
};

// One line for the simulator's log: "status: switch 3 (cycle), held F1 F3 (0x0F 0x94)".
std::string describe(const PanelMessage& message);

}  // namespace q47::sim
