// The panel-state transmitter. Once per pass `SendSts` sends at most one two-byte message to
// the controller: the full status (0x0F, status byte) after a switch move or when `tmr` has run
// out, otherwise the change of one panel key ("l" pressed / "L" released, key index). F4 pressed
// while F3 is held never reaches the controller; it toggles `LCDOn` instead.
// Messages leave through `send`, which hands each one whole to the sink the platform
// installed (the serial port's queue, which never makes the main loop wait).
#pragma once

#include <span>

#include "link/records.h"

namespace q47 {

// Where sent messages go: the serial port's queue, or a recorder in the tests.
class MessageSink {
 public:
  virtual ~MessageSink() = default;
  // Takes one whole message; never waits for the line.
  virtual void take(std::span<const u8> message) = 0;
};

// Installs the sink for `send`, until it is uninstalled; without one, sent messages are dropped.
void install_sink(MessageSink& sink);
void uninstall_sink();

// Hands one message (its two bytes) towards the controller.
void send(std::span<const u8> message);

// One call per pass of the main loop, after the panel is drawn and before the delivery.
void SendSts();

// The status byte for a switch position and the key states: bits 0-3 `Prep` + 1, 0x10 F3,
// 0x20 F2, 0x40 F4, 0x80 F1.
u8 status_byte(u8 prep, bool f1, bool f2, bool f3, bool f4);

// Puts the last-sent copies back to their start values, which match no real state, so the next
// call sends a full status and the calls after it one message per key; removes the sink.
void reset_transmitter();

}  // namespace q47
