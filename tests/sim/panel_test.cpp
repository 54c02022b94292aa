// The terminal's panel-state messages as the simulator decodes and prints them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/test_support.h"
#include "sim/panel_messages.h"

namespace q47::sim {
namespace {

// One decoder takes the bytes one at a time and keeps its place between them. feed hands back a
// message when a byte completes one or can start none, so a lone 0x0F yields no line.
std::vector<std::string> decode_all(const std::vector<u8>& bytes) {
  PanelDecoder decoder;
  std::vector<std::string> lines;
  for (const u8 b : bytes) {
    if (auto message = decoder.feed(b)) lines.push_back(describe(*message));
  }
  return lines;
}

TEST(SimPanel, DecodesEveryMessageKind) {
  struct Case {
    std::vector<u8> bytes;
    std::vector<std::string> lines;
  };
  // The low bits of a status hold the switch position plus one, the high four the held keys: 0x24
  // is 4 - 1 = switch 3 with 0x20 for F2, and 0x07 gives 6, beyond the last position, 4. Key
  // indexes do not follow the labels: 0 to 3 are F1, F4, F3, F2.
  const Case cases[] = {
      {{0x0F, 0x01}, {"status: switch 0 (manual), no key held (0x0F 0x01)"}},
      {{0x0F, 0x24}, {"status: switch 3 (cycle), held F2 (0x0F 0x24)"}},
      {{0x0F, 0xF5}, {"status: switch 4 (dressing), held F1 F2 F3 F4 (0x0F 0xF5)"}},
      {{0x0F, 0x07}, {"status: switch ? (bad value), no key held (0x0F 0x07)"}},
      {{'l', 0, 'L', 0}, {"pressed F1 (0x6C 0x00)", "released F1 (0x4C 0x00)"}},
      {{'l', 1, 'l', 2, 'l', 3},
       {"pressed F4 (0x6C 0x01)", "pressed F3 (0x6C 0x02)", "pressed F2 (0x6C 0x03)"}},
      {{'L', 9}, {"released unknown key index 9 (0x4C 0x09)"}},
      {{0x55, 'l', 0}, {"stray byte 0x55 (starts no message)", "pressed F1 (0x6C 0x00)"}},
      {{0x0F}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(decode_all(c.bytes), c.lines);
}

// What the terminal's own transmitter sends at start decodes to the expected five lines.
TEST(SimPanel, DecodesTheTransmittersStartSequence) {
  q47::test::SentMessages sink;
  install_sink(sink);
  Prep = 2;
  // Five passes for five messages: the status, where Prep = 2 goes out as 0x03, then a release for
  // each key. The sink must be installed before the first pass to catch them.
  for (int pass = 0; pass < 5; ++pass) SendSts();
  const std::vector<u8> sent = sink.bytes();
  EXPECT_EQ(decode_all(sent),
            (std::vector<std::string>{"status: switch 2 (parameters), no key held (0x0F 0x03)",
                                      "released F1 (0x4C 0x00)", "released F2 (0x4C 0x03)",
                                      "released F3 (0x4C 0x02)", "released F4 (0x4C 0x01)"}));
}

}  // namespace
}  // namespace q47::sim
