// Fuzzes the recording parser with arbitrary text. Besides the sanitizers: each error names the
// file and a line of the text; the reads it accepts keep their order and their gaps within a
// day, each holds bytes; and the accepted reads written out again parse to the same reads
// without an error.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "sim/recording.h"
#include "sim/scenario.h"

namespace {

[[noreturn]] void fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "recording fuzzer: %s: %s\n", what, detail.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace q47::sim;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  int lines = 1;
  for (const char c : text) lines += c == '\n';

  const RecordingParse parsed = parse_recording(text, "f.q47rec");
  for (const std::string& error : parsed.errors) {
    const int line = std::atoi(error.c_str() + 9);
    if (error.rfind("f.q47rec:", 0) != 0 || line < 1 || line > lines)
      fail("error without its line", error);
  }
  std::string written = std::string(kRecordingHeader) + "\n";
  for (std::size_t i = 0; i < parsed.chunks.size(); ++i) {
    const RecordedChunk& chunk = parsed.chunks[i];
    if (chunk.bytes.empty() || chunk.time < std::chrono::microseconds::zero())
      fail("an empty or negative read", std::to_string(chunk.time.count()));
    if (i > 0) {
      const std::chrono::microseconds gap = chunk.time - parsed.chunks[i - 1].time;
      if (gap < std::chrono::microseconds::zero() || gap > kLongestDuration)
        fail("a gap out of range", std::to_string(gap.count()));
    }
    written += format_recording_line(chunk.time, chunk.bytes);
  }
  const RecordingParse again = parse_recording(written, "again.q47rec");
  if (!again.ok()) fail("the reads written out do not parse", again.errors.front());
  if (again.chunks.size() != parsed.chunks.size()) fail("the reads written out differ", "count");
  for (std::size_t i = 0; i < again.chunks.size(); ++i) {
    if (again.chunks[i].time != parsed.chunks[i].time ||
        again.chunks[i].bytes != parsed.chunks[i].bytes) {
      fail("the reads written out differ", std::to_string(i));
    }
  }
  return 0;
}
