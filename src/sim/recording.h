// The recording format of received serial bytes, written by the terminal (Q47_RECORD) and
// replayed by the simulator (q47sim --replay). A text file:
//
//   q47rec 1
//   # comment lines and blank lines are ignored
//   0 AA5A00FC
//   52031 AA5A00FC
//
// After the header line, each line is one read from the serial device: the arrival time in
// microseconds since the recording began (never decreasing, and at most a day after the read
// before), a blank, and the bytes of that read in hexadecimal. docs/record.md describes it for
// users.
#pragma once

#include <chrono>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "link/records.h"

namespace q47::sim {

inline constexpr std::string_view kRecordingHeader = "q47rec 1";

// The longest recording the programs read: 64 MiB, about two hours of a controller's usual
// frames, or fifty minutes at the line's full rate.
inline constexpr std::size_t kRecordingFileLimit = std::size_t{64} << 20;

// One line of a recording, with its line end.
std::string format_recording_line(std::chrono::microseconds time, std::span<const u8> bytes);

struct RecordedChunk {
  std::chrono::microseconds time{0};  // since the recording began
  std::vector<u8> bytes;
};

struct RecordingParse {
  std::vector<RecordedChunk> chunks;
  std::vector<std::string> errors;  // "file:line: message"
  bool ok() const { return errors.empty(); }
};

RecordingParse parse_recording(std::string_view text, std::string_view file_name);

}  // namespace q47::sim
