// The input language of the receiver fuzzer: a script of serial bytes and link events.
// Every byte is a byte arriving on the line, except `kEscape`, which introduces one event:
//   kEscape kEscape        the byte kEscape itself arriving on the line
//   kEscape 6k             k + 1 ticks
//   kEscape 6k+1           `RecvSts` with the real record lengths
//   kEscape 6k+2 l0..l5    `RecvSts` with the lengths l0..l5
//   kEscape 6k+3           the port reopened (receive state back to "waiting for a start")
//   kEscape 6k+4           `deliver_frames` with the real record lengths
//   kEscape 6k+5 l0..l5    `deliver_frames` with the lengths l0..l5
// The seed generator writes real traffic in this language, so the committed corpus starts the
// fuzzer from frames the controller sends.
#pragma once

#include <cstdint>
#include <vector>

namespace q47::fuzz {

inline constexpr std::uint8_t kEscape = 0xF0;

enum class Event : std::uint8_t {
  ticks,
  deliver,
  deliver_with_lengths,
  reopen,
  deliver_frames,
  deliver_frames_with_lengths,
};
inline constexpr std::uint8_t kEventKinds = 6;

inline void append_bytes(std::vector<std::uint8_t>& script,
                         const std::vector<std::uint8_t>& bytes) {
  for (const std::uint8_t b : bytes) {
    script.push_back(b);
    if (b == kEscape) script.push_back(kEscape);
  }
}

inline void append_event(std::vector<std::uint8_t>& script, Event event, std::uint8_t arg = 0) {
  script.push_back(kEscape);
  script.push_back(static_cast<std::uint8_t>(arg * kEventKinds + static_cast<std::uint8_t>(event)));
}

}  // namespace q47::fuzz
