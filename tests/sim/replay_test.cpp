// Record and replay: a stream recorded the way the terminal records it, written out and read
// back, gives the receiver the same sequence of accepted frames when it is replayed.
#include <gtest/gtest.h>

#include <array>
#include <chrono>

#include "core/terminal_state.h"
#include "sim/recording.h"
#include "sim/test_support.h"

namespace q47::test {
namespace {

using namespace std::chrono_literals;
using Accepted = std::vector<std::array<u8, 258>>;

// Runs the simulator with faults for `until`; returns the recording (one line per 512-byte read
// or per 2 ms of arrivals, as a reader thread would see them) and the accepted frames.
std::pair<std::string, Accepted> record_live(MonoTime until) {
  sim::SimConfig config;
  for (const char* fault : {"badsum:6", "cut:25", "garbage:4"})
    EXPECT_TRUE(sim::add_fault(config.faults, fault));
  auto parsed = sim::parse_scenario("0 REZIM=0 ZOSA=-20~20/2s XOSA=10->50/3s\n", "live.q47s");
  EXPECT_TRUE(parsed.ok());
  sim::Simulator simulator(config, parsed.scenario);

  std::string text = std::string(sim::kRecordingHeader) + "\n";
  std::vector<u8> pending;
  std::chrono::microseconds pending_at{-1};
  auto flush = [&] {
    if (!pending.empty()) text += sim::format_recording_line(pending_at, pending);
    pending.clear();
  };
  Accepted accepted;
  VirtualLine line;
  line.on_byte = [&](MonoTime at, u8 byte) {
    if (pending.size() == 512 || at - pending_at > 2ms) flush();
    if (pending.empty()) pending_at = std::chrono::duration_cast<std::chrono::microseconds>(at);
    pending.push_back(byte);
  };
  line.on_accept = [&] { accepted.push_back(dbuf2); };
  line.run(simulator, until);
  flush();
  return {text, accepted};
}

TEST(SimReplay, ReplayGivesTheSameAcceptedFrames) {
  const auto [text, live] = record_live(5s);
  ASSERT_GT(live.size(), 100u);

  const auto parsed = sim::parse_recording(text, "live.q47rec");
  ASSERT_TRUE(parsed.ok()) << parsed.errors.front();
  reset_terminal_state();
  Accepted replayed;
  VirtualLine line;
  line.on_accept = [&] { replayed.push_back(dbuf2); };
  for (const auto& chunk : parsed.chunks) {
    for (std::size_t i = 0; i < chunk.bytes.size(); ++i) {
      // The bytes of one read arrived together; the line's byte time spreads them again.
      line.deliver_byte(chunk.time + std::chrono::duration_cast<std::chrono::microseconds>(
                                         static_cast<double>(i) * sim::kByteTime),
                        chunk.bytes[i]);
    }
  }
  line.ticks_until(parsed.chunks.back().time + 500ms);
  EXPECT_EQ(replayed, live);
  EXPECT_GT(link_stats().frames_gap, 0u);
  EXPECT_GT(link_stats().frames_bad_checksum, 0u);
}

TEST(SimRecording, LinesRoundTrip) {
  const std::vector<u8> bytes = {0xAA, 0x5A, 0x00, 0xFC, 0x01};
  EXPECT_EQ(sim::format_recording_line(52031us, bytes), "52031 AA5A00FC01\n");
  const std::string text = std::string(sim::kRecordingHeader) + "\n# note\n\n" +
                           sim::format_recording_line(0us, bytes) +
                           sim::format_recording_line(7us, {bytes.data(), 1});
  const auto parsed = sim::parse_recording(text, "r");
  ASSERT_TRUE(parsed.ok());
  ASSERT_EQ(parsed.chunks.size(), 2u);
  EXPECT_EQ(parsed.chunks[0].bytes, bytes);
  EXPECT_EQ(parsed.chunks[1].time, 7us);
  EXPECT_EQ(parsed.chunks[1].bytes, std::vector<u8>{0xAA});
}

TEST(SimRecording, ErrorsNameTheirLine) {
  struct Case {
    std::string text;
    std::string error;
  };
  const std::string head = std::string(sim::kRecordingHeader) + "\n";
  const Case cases[] = {
      {"", "r:1: empty"},
      {"hello\n", "r:1: not a recording"},
      {head + "x AA\n", "r:2: expected the arrival time"},
      {head + "10 AA\n5 AA\n", "r:3: time goes backwards"},
      {head + "10\n", "r:2: expected the bytes"},
      {head + "10 AAA\n", "r:2: expected the bytes"},
      {head + "10 AG\n", "r:2: a byte is not written"},
      {head + "-4 AA\n", "r:2: expected the arrival time"},
  };
  for (const Case& c : cases) {
    const auto parsed = sim::parse_recording(c.text, "r");
    ASSERT_FALSE(parsed.errors.empty()) << c.text;
    EXPECT_EQ(parsed.errors.front().substr(0, c.error.size()), c.error) << parsed.errors.front();
  }
}

}  // namespace
}  // namespace q47::test
