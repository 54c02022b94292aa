// Fault injection on the simulated line. Each fault names how often it strikes, and every fault
// is built so that the receiver loses exactly the frames it announces:
//   bad checksum  every Nth frame has its checksum byte off by one: that frame is dropped;
//   cut           every Nth frame stops after a random number of its bytes, and the line then
//                 stays silent for 250 ms, so the receiver's gap rule abandons it: one frame lost;
//   garbage       every Nth frame is preceded by 1 to 16 random bytes other than the start byte
//                 0xAA, which the waiting receiver ignores: nothing lost;
//   silence       for the last LENGTH of every PERIOD no frame is sent (the lost-link message
//                 shows once the silence is longer than the terminal's watchdog, about 4.9 s).
// The counts of what was done are kept for the simulator's summary and for the tests.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "common/clock.h"
#include "common/result.h"
#include "link/records.h"

namespace q47::sim {

struct FaultConfig {
  unsigned bad_checksum_every = 0;  // 0: never
  unsigned cut_every = 0;
  unsigned garbage_every = 0;
  std::chrono::microseconds silence_period{0};  // 0: never
  std::chrono::microseconds silence_length{0};
  std::uint32_t seed = 47;
};

// Reads one fault option: "badsum:N", "cut:N", "garbage:N" or "silence:PERIOD/LENGTH" (durations
// as in scenarios, "30s/6s"); fails with the reason when it is not understood.
Status add_fault(FaultConfig& config, std::string_view option);

struct FaultCounts {
  std::uint64_t frames = 0;         // frames that went out whole and correct
  std::uint64_t bad_checksum = 0;   // frames sent with a wrong checksum
  std::uint64_t cut = 0;            // frames sent cut short
  std::uint64_t garbage_bytes = 0;  // bytes of garbage between frames
  std::uint64_t withheld = 0;       // frames not sent during silences and LINK=off
};

// Pause after a cut frame: longer than the three ticks (at most about 165 ms) of the gap rule.
inline constexpr std::chrono::milliseconds kCutPause{250};

class FaultInjector {
 public:
  explicit FaultInjector(FaultConfig config);

  struct Output {
    std::vector<u8> bytes;
    std::chrono::microseconds pause_after{0};  // extra silence after the bytes
  };

  // The bytes to send for one frame, with its fault applied.
  Output apply(std::vector<u8> frame);

  // True while a silence period holds the line quiet at `now`.
  bool silent_at(MonoTime now) const;
  void count_withheld() { ++counts_.withheld; }

  const FaultCounts& counts() const { return counts_; }

 private:
  FaultConfig config_;
  std::mt19937 random_;
  std::uint64_t frame_number_ = 0;
  FaultCounts counts_;
};

}  // namespace q47::sim
