// The simulator's frames through the terminal's receiver: every record lands field for field,
// the rates are a controller's, and each fault costs exactly the frames it announces.
#include <gtest/gtest.h>

#include <chrono>
#include <map>

#include "sim/fields.h"
#include "sim/scenario.h"
#include "sim/test_support.h"

namespace q47::test {
namespace {

using sim::Simulator;
using namespace std::chrono_literals;

// A parse error fails the test but still returns what was parsed, since gtest's ASSERT macros
// cannot be used in a function that returns a value.
sim::Scenario scenario_of(std::string_view text) {
  auto parsed = sim::parse_scenario(text, "test.q47s");
  EXPECT_TRUE(parsed.ok()) << (parsed.errors.empty() ? "" : parsed.errors.front());
  return parsed.scenario;
}

// A controller state with a distinct value in every record.
constexpr std::string_view kBusyState =
    "0 REZIM=33 PROGRAM=2 PARAMETR=6 FV=12.345 X0=-3.5 F1=300 T1=7 OFFS=-42 LUNP2=0.25 "
    "XOSA=101.202 ZOSA=-20.5 TLAC=0x11 UVRATE=0x90 LKON=233000 PKON=0 LCD1=\"Program A2\" "
    "EEPROM[24]=1 EEPROM=hex:0102030405 THRDL=hex:00010203040506070809 B_POINT=1.5 "
    "ABI=3 KAUD=4 NXD=5 ZPUVR=1 SERIAL=9 DATA4.XRAM[0]=0x55\n";

TEST(SimRoundTrip, EveryRecordLandsFieldForField) {
  Simulator simulator({}, scenario_of(kBusyState));
  VirtualLine line;
  line.run(simulator, 1s);
  // Each letter was delivered in turn; the records hold the last copy of each.
  for (const u8 letter : {'U', 'V', 'W', 'X', 'Y'}) {
    // The current frame of each of these letters is sent once more, and RecvSts takes it before
    // the next is fed, so the comparison below does not meet values from an earlier copy.
    const auto frame = sim::encode_current(letter, simulator.records());
    feed(frame);
    RecvSts(LEN);
  }
  const auto terminal = record_bytes();
  // Going through the field table covers a field added to it without a change here. Raw bytes are
  // compared, so scaling and byte order count too.
  for (const sim::Field& field : sim::field_table()) {
    const auto sent = simulator.records().bytes(field.record).subspan(field.offset, field.size);
    const std::vector<u8> got(terminal[field.record] + field.offset,
                              terminal[field.record] + field.offset + field.size);
    EXPECT_EQ(got, std::vector<u8>(sent.begin(), sent.end())) << field.name;
  }
  // The two sides would also agree if the scenario had not been applied, so one known value is
  // checked by itself.
  EXPECT_EQ(DATA3.REZIM, 33);
  EXPECT_EQ(ComErr.load(), 0);
}

TEST(SimRoundTrip, SendsAtAControllersRates) {
  Simulator simulator({});
  std::map<u8, int> letters;
  MonoTime line_free{0};
  // Stopping 1 us short of 3 s keeps out the frames due at 3 s itself, so the counts below are
  // plain quotients: 3000 / 50 = 60 for 'U' and 3000 / 300 = 10 for 'V'.
  for (const auto& t : simulator.run_until(3s - 1us)) {
    EXPECT_GE(t.at, line_free) << "frames overlap on the line";
    line_free = t.at + sim::line_time(t.bytes.size());
    ++letters[t.bytes[1]];
  }
  EXPECT_EQ(letters['U'], 60);  // every 50 ms
  EXPECT_EQ(letters['V'], 10);  // every 300 ms
  EXPECT_EQ(letters['W'], 10);
  EXPECT_EQ(letters['X'], 10);
  EXPECT_EQ(letters['Y'], 6);  // every 500 ms
  EXPECT_EQ(letters['Z'], 3);  // every second
}

TEST(SimRoundTrip, FullRateFillsTheLine) {
  sim::SimConfig config;
  config.rates.full_rate = true;
  Simulator simulator(config);
  std::size_t bytes = 0;
  MonoTime line_free{0};
  for (const auto& t : simulator.run_until(1s - 1us)) {
    EXPECT_GE(t.at, line_free);
    line_free = t.at + sim::line_time(t.bytes.size());
    bytes += t.bytes.size();
  }
  // 115200 baud at 11 bits a byte: 10473 bytes a second, give or take the frame at the end.
  EXPECT_GT(bytes, 10'473u - 168u);
  EXPECT_LE(bytes, 10'473u + 168u);

  VirtualLine line;
  // A fresh simulator, because the first has already run to the end of its second; the receiver
  // must accept each good frame even when the line has no rest.
  Simulator again(config);
  line.run(again, 2s);
  EXPECT_EQ(link_stats().frames_accepted, again.fault_counts().frames);
}

// The name becomes the last part of the test's name, so it must be unique and a valid part of an
// identifier; the faults are handed to add_fault in order.
struct FaultCase {
  const char* name;
  std::vector<const char*> faults;
};

class SimFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(SimFaults, DropExactlyWhatTheyAnnounce) {
  sim::SimConfig config;
  for (const char* fault : GetParam().faults)
    ASSERT_TRUE(sim::add_fault(config.faults, fault)) << fault;
  Simulator simulator(config, scenario_of(kBusyState));
  VirtualLine line;
  line.run(simulator, 20s);
  line.ticks_until(20500ms);  // lets the gap rule finish a frame cut at the very end

  const sim::FaultCounts& announced = simulator.fault_counts();
  const LinkStats stats = link_stats();
  // Guards the equalities below against passing on a run that sent next to nothing.
  EXPECT_GT(announced.frames, 100u);
  EXPECT_EQ(stats.frames_accepted, announced.frames);
  EXPECT_EQ(stats.frames_bad_checksum, announced.bad_checksum);
  EXPECT_EQ(stats.frames_gap, announced.cut);
  EXPECT_EQ(stats.frames_bad_letter, 0u);
  // Zero announced and zero seen would match as well, so each requested kind must have happened at
  // least once; the case "none" skips the loop.
  for (const char* fault : GetParam().faults) {
    const std::string_view kind(fault);
    if (kind.starts_with("badsum")) {
      EXPECT_GT(announced.bad_checksum, 0u);
    }
    if (kind.starts_with("cut")) {
      EXPECT_GT(announced.cut, 0u);
    }
    if (kind.starts_with("garbage")) {
      EXPECT_GT(announced.garbage_bytes, 0u);
    }
    if (kind.starts_with("silence")) {
      EXPECT_GT(announced.withheld, 0u);
    }
  }
}

// A silence ends its period: 8s/2s withholds frames from 6 s to 8 s and from 14 s to 16 s of the
// 20 s run. The last case mixes the kinds to show that their counts stay apart.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SimFaults,
    ::testing::Values(FaultCase{"none", {}}, FaultCase{"badsum", {"badsum:5"}},
                      FaultCase{"cut", {"cut:7"}}, FaultCase{"garbage", {"garbage:2"}},
                      FaultCase{"silence", {"silence:8s/2s"}},
                      FaultCase{"all", {"badsum:4", "cut:9", "garbage:3", "silence:10s/1s"}}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

TEST(SimRoundTrip, SilenceLongerThanTheWatchdogRaisesTheLostLink) {
  sim::SimConfig config;
  ASSERT_TRUE(sim::add_fault(config.faults, "silence:20s/6s"));  // silent from 14 s to 20 s
  Simulator simulator(config);
  VirtualLine line;
  // run takes an end time on the simulator's clock, not a span: the stops at 13.9 s, 19.9 s and
  // 20.2 s lie just before the silence, 5.9 s into it and just after it.
  line.run(simulator, 13900ms);
  RecvSts(LEN);
  EXPECT_EQ(ComErr.load(), 0);
  line.run(simulator, 19900ms);
  RecvSts(LEN);
  EXPECT_EQ(ComErr.load(), 1);
  line.run(simulator, 20200ms);
  RecvSts(LEN);
  EXPECT_EQ(ComErr.load(), 0);
}

TEST(SimRoundTrip, LinkOffInAScenarioSilencesTheLine) {
  // Delays add up from step to step: the link goes off at 1 s and on at 1 s + 6 s = 7 s, so the
  // line is still silent at 6.9 s and back by 7.2 s.
  Simulator simulator({}, scenario_of("0 REZIM=5\n1s LINK=off\n6s LINK=on\n"));
  VirtualLine line;
  line.run(simulator, 6900ms);
  RecvSts(LEN);
  EXPECT_EQ(ComErr.load(), 1);
  EXPECT_EQ(DATA3.REZIM, 5);  // the last values stay
  line.run(simulator, 7200ms);
  RecvSts(LEN);
  EXPECT_EQ(ComErr.load(), 0);
  const auto notes = simulator.take_notes();
  EXPECT_EQ(notes, (std::vector<std::string>{"line silent: no frames", "line back: frames again"}));
}

}  // namespace
}  // namespace q47::test
