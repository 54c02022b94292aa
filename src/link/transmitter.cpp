// The last-sent copies `_Prep` and `_Fn1`..`_Fn4` are private to this file. Every rule reads
// each shared state once, so a message carries a state that existed when it was read.
#include "link/transmitter.h"

#include <array>
#include <atomic>
#include <cstdint>

#include "link/panel_state.h"
#include "link/tick.h"

namespace q47 {
namespace {

MessageSink* sink = nullptr;

u8 _Prep = 0xFF;
std::int16_t _Fn1 = -1;
std::int16_t _Fn2 = -1;
std::int16_t _Fn3 = -1;
std::int16_t _Fn4 = -1;

constexpr u8 kFullStatus = 0x0F;
constexpr u8 kKeyPressed = 'l';
constexpr u8 kKeyReleased = 'L';
constexpr std::int16_t kRefreshTicks = 55;

// Holds references, so the loop in `SendSts` can update a last-sent copy even through a const
// rule.
struct KeyRule {
  std::atomic<std::int16_t>& state;
  std::int16_t& sent;
  u8 index;
};

void send_message(u8 first, u8 second) {
  const std::array<u8, 2> message{first, second};
  send(message);
}

void send_key(std::int16_t state, u8 index) {
  send_message(state != 0 ? kKeyPressed : kKeyReleased, index);
}

}  // namespace

// Keeps only the address; the sink must outlive its installation.
void install_sink(MessageSink& new_sink) { sink = &new_sink; }
void uninstall_sink() { sink = nullptr; }

void send(std::span<const u8> message) {
  if (sink != nullptr) sink->take(message);
}

// The position stays clear of the key bits only while `prep` + 1 is below 16; position 2 with F1
// held gives 0x83.
u8 status_byte(u8 prep, bool f1, bool f2, bool f3, bool f4) {
  return static_cast<u8>((prep + 1) | (f3 ? 0x10 : 0) | (f2 ? 0x20 : 0) | (f4 ? 0x40 : 0) |
                         (f1 ? 0x80 : 0));
}

// Simultaneous changes go out over successive calls, F1 first and F4 last. A full status leaves
// the key copies untouched, so a key change it already carried still follows as its own message.
void SendSts() {
  const u8 prep = Prep;
  if (prep != _Prep || tmr.load() == 0) {
    tmr.store(kRefreshTicks);
    _Prep = prep;
    send_message(kFullStatus, status_byte(prep, Fn1.load() != 0, Fn2.load() != 0, Fn3.load() != 0,
                                          Fn4.load() != 0));
    return;
  }
  const std::array<KeyRule, 3> reported_keys{{{Fn1, _Fn1, 0}, {Fn2, _Fn2, 3}, {Fn3, _Fn3, 2}}};
  for (const KeyRule& key : reported_keys) {
    const std::int16_t state = key.state.load();
    if (state != key.sent) {
      key.sent = state;
      send_key(state, key.index);
      return;
    }
  }
  const std::int16_t f4 = Fn4.load();
  if (f4 == _Fn4) return;
  // Recorded before F3 is tested, so a press that toggles the display acts once, not on every pass
  // while held; a release with F3 held sends nothing.
  _Fn4 = f4;
  if (Fn3.load() == 0) {
    send_key(f4, 1);
  } else if (f4 != 0) {
    LCDOn = LCDOn != 0 ? 0 : 1;
  }
}

void reset_transmitter() {
  uninstall_sink();
  _Prep = 0xFF;
  _Fn1 = _Fn2 = _Fn3 = _Fn4 = -1;
}

}  // namespace q47
