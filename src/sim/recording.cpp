/*
 * Turns reads of serial bytes into text lines and such text back into timed chunks. The writer
 * yields one line per call and adds no header, so the caller must put that first. The parser goes
 * line by line: a wrong header ends it at once, while a faulty line after the header is reported,
 * skipped and leaves the reference time alone, so one pass gathers errors from the whole text.
 * Good chunks can therefore stand beside errors, and a caller has to check ok() before it relies
 * on them.
 */
#include "sim/recording.h"

#include <algorithm>
#include <charconv>

#include "sim/scenario.h"

namespace q47::sim {
namespace {

// -1 marks a character that is no digit; test both halves of a byte before using the combined
// value.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t'))
    s.remove_suffix(1);
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  return s;
}

}  // namespace

std::string format_recording_line(std::chrono::microseconds time, std::span<const u8> bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string line = std::to_string(time.count());
  // Room for the blank, the line end and two digits a byte: time 0 with four bytes gives 1 + 2 + 8
  // = 11 characters.
  line.reserve(line.size() + 2 + 2 * bytes.size());
  line += ' ';
  for (const u8 b : bytes) {
    line += kDigits[b >> 4];
    line += kDigits[b & 0x0F];
  }
  line += '\n';
  return line;
}

RecordingParse parse_recording(std::string_view text, std::string_view file_name) {
  RecordingParse result;
  int line_number = 0;
  bool header_seen = false;
  std::chrono::microseconds last{0};
  auto report = [&](const std::string& message) {
    result.errors.push_back(std::string(file_name) + ":" + std::to_string(line_number) + ": " +
                            message);
  };
  while (!text.empty()) {
    ++line_number;
    const std::size_t end = text.find('\n');
    const std::string_view line = trim(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    // Tested before the header, so comments and blank lines may also come ahead of it.
    if (line.empty() || line.front() == '#') continue;
    if (!header_seen) {
      if (line != kRecordingHeader) {
        report("not a recording: the first line must be \"" + std::string(kRecordingHeader) + "\"");
        return result;
      }
      header_seen = true;
      continue;
    }
    const std::size_t blank = line.find(' ');
    const std::string_view time = line.substr(0, blank);
    const std::string_view hex =
        blank == std::string_view::npos ? "" : trim(line.substr(blank + 1));
    RecordedChunk chunk;
    std::int64_t time_us = 0;
    // from_chars stops at the first character it cannot use, so 12x yields 12; comparing time_end
    // with the end of the text rejects such leftovers.
    const auto [time_end, error] = std::from_chars(time.data(), time.data() + time.size(), time_us);
    if (error != std::errc{} || time_end != time.data() + time.size() || time_us < 0) {
      report("expected the arrival time in microseconds, found \"" + std::string(time) + "\"");
      continue;
    }
    chunk.time = std::chrono::microseconds{time_us};
    if (chunk.time < last) {
      report("time goes backwards (" + std::to_string(chunk.time.count()) + " after " +
             std::to_string(last.count()) + ")");
      continue;
    }
    // The first chunk kept has no read before it, so its time may be more than a day.
    if (!result.chunks.empty() && chunk.time - last > kLongestDuration) {
      report("the line is silent for more than " + std::string(kLongestDurationText) +
             " before this read (" + std::to_string((chunk.time - last).count()) + " us)");
      continue;
    }
    if (hex.empty() || hex.size() % 2 != 0) {
      report("expected the bytes as pairs of hexadecimal digits after the time");
      continue;
    }
    bool good = true;
    for (std::size_t i = 0; i < hex.size() && good; i += 2) {
      const int high = hex_value(hex[i]);
      const int low = hex_value(hex[i + 1]);
      good = high >= 0 && low >= 0;
      chunk.bytes.push_back(static_cast<u8>(high * 16 + low));
    }
    if (!good) {
      report("a byte is not written as two hexadecimal digits");
      continue;
    }
    last = chunk.time;
    result.chunks.push_back(std::move(chunk));
  }
  if (!header_seen) {
    line_number = std::max(line_number, 1);
    report("empty: a recording starts with the line \"" + std::string(kRecordingHeader) + "\"");
  }
  return result;
}

}  // namespace q47::sim
