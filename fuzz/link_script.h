// The input language of the receiver fuzzer: a script of serial bytes and link events.
// Every byte is a byte arriving on the line, except `kEscape`, which introduces one event:
//   kEscape kEscape        the byte kEscape itself arriving on the line
//   kEscape 4k             k + 1 ticks (up to 64)
//   kEscape 4k+1           a delivery with the real record lengths
//   kEscape 4k+2 l0..l5    a delivery with the lengths l0..l5
//   kEscape 4k+3           the port reopened (receive state back to "waiting for a start")
// The seed generator writes real traffic in this language, so the committed corpus starts the
// fuzzer from frames the controller sends.
#pragma once

#include <cstdint>
#include <vector>

namespace q47::fuzz {

inline constexpr std::uint8_t kEscape = 0xF0;

enum class Event : std::uint8_t { ticks = 0, deliver = 1, deliver_with_lengths = 2, reopen = 3 };

inline void append_bytes(std::vector<std::uint8_t>& script, const std::vector<std::uint8_t>& bytes) {
  for (const std::uint8_t b : bytes) {
    script.push_back(b);
    if (b == kEscape) script.push_back(kEscape);
  }
}

inline void append_event(std::vector<std::uint8_t>& script, Event event, std::uint8_t arg = 0) {
  script.push_back(kEscape);
  script.push_back(static_cast<std::uint8_t>(arg * 4 + static_cast<std::uint8_t>(event)));
}

}  // namespace q47::fuzz
