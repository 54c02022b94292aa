// When the simulated controller sends which frame. Periodic frames as a controller sends them:
// a status frame "U" (DATA1 + DATA3) every 50 ms, "V", "W" and "X" (DATA2, DATA4, DATA5, each
// with DATA3) in turn every 100 ms so that each comes every 300 ms, "Y" (DATA6) every 500 ms and
// the sign of life "Z" every second. At full rate the frames follow each other without a pause,
// U, V, W, X, Y, Z in turn. The scheduler also keeps the line busy for the time each byte takes
// at 115200 baud 8E1 (11 bits), so a frame never starts before the previous one is out.
#pragma once

#include <array>
#include <chrono>
#include <vector>

#include "common/clock.h"
#include "link/records.h"
#include "sim/controller_records.h"

namespace q47::sim {

// One byte at 115200 baud with start, 8 data, parity and stop bit: 11 bits.
inline constexpr std::chrono::duration<double, std::micro> kByteTime{11.0 * 1e6 / 115200.0};

struct FrameRates {
  std::chrono::microseconds status_period{50'000};    // "U"
  std::chrono::microseconds record_period{100'000};   // one of "V", "W", "X" in turn
  std::chrono::microseconds machine_period{500'000};  // "Y"
  std::chrono::microseconds alive_period{1'000'000};  // "Z"
  bool full_rate = false;                             // back to back instead, every letter in turn
};

class FrameScheduler {
 public:
  explicit FrameScheduler(FrameRates rates);

  // The letter of the next frame and when it goes on the line (not before the line is free).
  struct Next {
    u8 letter;
    MonoTime at;
  };
  Next peek() const;

  // Takes the frame that peek() named; `line_busy` is how long it (and any pause that follows
  // it) keeps the line busy.
  void take(std::chrono::microseconds line_busy);

  // Skips the frame that peek() named without sending it (the line is silent).
  void skip();

 private:
  struct Task {
    std::chrono::microseconds period;
    MonoTime next;
  };
  std::size_t earliest() const;
  void advance(std::size_t task);

  FrameRates rates_;
  std::array<Task, 4> tasks_;       // status, record, machine, alive
  std::size_t record_turn_ = 0;     // which of V, W, X comes next
  std::size_t full_rate_turn_ = 0;  // which of U..Z comes next at full rate
  MonoTime line_free_{0};
};

// The frame of `letter` carrying the current records.
std::vector<u8> encode_current(u8 letter, const ControllerRecords& records);

// Time a number of bytes keeps the line busy, rounded up to whole microseconds.
std::chrono::microseconds line_time(std::size_t bytes);

}  // namespace q47::sim
