// The simulated controller answering the panel: the switch chooses the mode, the soft keys do
// what the screens label, a held "SET" changes the selected value, the cycle runs its phases,
// and the operator's first action takes over from a scenario.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "link/switch_functions.h"
#include "sim/scenario.h"
#include "sim/simulator.h"

namespace q47::sim {
namespace {

using namespace std::chrono_literals;

class SimReaction : public ::testing::Test {
 protected:
  Simulator simulator{SimConfig{}};
  MonoTime now{0};

  void send(std::vector<u8> bytes) {
    simulator.receive(bytes, now);
    simulator.run_until(now);
  }
  void status(int position, u8 keys = 0) { send({0x0F, static_cast<u8>((position + 1) | keys)}); }
  void press(u8 index) { send({'l', index}); }
  void release(u8 index) { send({'L', index}); }
  void wait(std::chrono::milliseconds time) {
    for (const MonoTime end = now + time; now < end;) {
      now = std::min(end, now + 50ms);
      simulator.run_until(now);
    }
  }
  const data3& s() { return simulator.records().status; }
};

constexpr u8 kF1 = 0, kF4 = 1, kF3 = 2, kF2 = 3;

TEST_F(SimReaction, TheSwitchChoosesTheModeItsTableNames) {
  // Program A2 is chosen at start: manual, program list, its parameters, its cycle, dressing.
  const auto screen_of = [](SwitchFunction function) -> u8 {
    switch (function) {
      case SwitchFunction::kManual: return 0;
      case SwitchFunction::kProgramSelection: return 3;
      case SwitchFunction::kParameters: return 33;
      case SwitchFunction::kCycle: return 32;
      case SwitchFunction::kDressing: return 1;
    }
    return 0xFF;
  };
  for (const int position : {0, 1, 2, 3, 4, 0}) {
    status(position);
    EXPECT_EQ(s().REZIM, screen_of(kSwitchFunctions[static_cast<std::size_t>(position)]))
        << position;
  }
}

TEST_F(SimReaction, ProgramSelectionDecidesTheScreens) {
  status(1);
  EXPECT_EQ(s().PROGRAM, 2);
  press(kF1);
  release(kF1);
  EXPECT_EQ(s().PROGRAM, 3);
  EXPECT_EQ(s().TYP_PGM, 36);
  press(kF4);
  release(kF4);
  press(kF4);
  release(kF4);
  EXPECT_EQ(s().PROGRAM, 1);
  status(2);
  EXPECT_EQ(s().REZIM, 26);  // B1: parameters of a P program
  status(3);
  EXPECT_EQ(s().REZIM, 27);  // D1
}

TEST_F(SimReaction, SetHeldRaisesTheSelectedValueAndResPutsItBack) {
  status(2);  // B2
  EXPECT_EQ(s().PARAMETR, 1);
  press(kF1);
  release(kF1);
  EXPECT_EQ(s().PARAMETR, 2);  // X0
  const auto x0_before = decode_number(simulator.records().program.X0, Encoding::s24_milli);
  press(kF3);
  EXPECT_EQ(s().TLAC & 0x01, 0x01);  // shown as a value being changed
  wait(1s);
  release(kF3);
  EXPECT_EQ(s().TLAC & 0x01, 0);
  const auto x0_after = decode_number(simulator.records().program.X0, Encoding::s24_milli);
  EXPECT_EQ(x0_after - x0_before, 10 * 7);  // once at the press, then every 150 ms
  press(kF2);
  release(kF2);
  EXPECT_EQ(decode_number(simulator.records().program.X0, Encoding::s24_milli), x0_before);
  press(kF4);  // unlabelled on B2: the parameter before
  release(kF4);
  press(kF4);
  release(kF4);
  EXPECT_EQ(s().PARAMETR, 14);  // wrapped round to UVR
}

TEST_F(SimReaction, TheCycleRunsItsPhasesWithTheDwellCounter) {
  status(3);  // D2, waiting
  EXPECT_EQ(s().AUT_STAV, 0);
  press(kF1);  // GO TO WSP
  release(kF1);
  EXPECT_EQ(s().AUT_STAV, 3);
  wait(1600ms);
  EXPECT_EQ(s().AUT_STAV, 6);  // first dwell, T1 = 3 s
  std::vector<int> counts;
  for (int i = 0; i < 3; ++i) {
    wait(1s);
    counts.push_back(s().TCH_STAV);
  }
  EXPECT_EQ(counts, (std::vector<int>{1, 2, 0}));  // 1, 2, then the next phase starts afresh
  EXPECT_EQ(s().AUT_STAV, 20);
  wait(20s);
  EXPECT_EQ(s().AUT_STAV, 0);  // done
}

TEST_F(SimReaction, ManualKeysSwitchAxisAndReference) {
  status(0);
  press(kF4);
  EXPECT_EQ(s().TLAC & 0x08, 0x08);  // X/Z: the Z axis
  release(kF4);
  press(kF4);
  release(kF4);
  press(kF3);
  EXPECT_EQ(s().TLAC & 0x40, 0x40);  // SET V
  release(kF3);
  press(kF1);  // GO TO 0
  release(kF1);
  wait(3100ms);
  EXPECT_EQ(decode_number(s().XOSA, Encoding::s24_milli), 0);
}

TEST(SimTakeover, TheOperatorsFirstActionStopsTheScenario) {
  auto parsed = parse_scenario("0 REZIM=26 PROGRAM=2\n5s REZIM=5\n", "t.q47s");
  ASSERT_TRUE(parsed.ok());
  Simulator simulator(SimConfig{}, parsed.scenario);
  const std::vector<u8> first = {0x0F, 0x03, 'L', 0, 'L', 3};  // switch 2, keys released
  simulator.receive(first, 0s);
  simulator.run_until(1s);
  EXPECT_FALSE(simulator.following_panel());
  EXPECT_EQ(simulator.records().status.REZIM, 26);
  const std::vector<u8> moved = {0x0F, 0x02};  // switch to 1
  simulator.receive(moved, 1s);
  EXPECT_TRUE(simulator.following_panel());
  simulator.run_until(6s);
  EXPECT_EQ(simulator.records().status.REZIM, 3);  // program selection, not the scenario's J3
  const auto notes = simulator.take_notes();
  ASSERT_FALSE(notes.empty());
  EXPECT_EQ(notes.front(),
            "the operator took over: the scenario stops, the machine follows the panel");
}

TEST(SimTakeover, OffKeepsTheScenarioPlaying) {
  auto parsed = parse_scenario("0 REZIM=26\n5s REZIM=5\n", "t.q47s");
  SimConfig config;
  config.takeover = false;
  Simulator simulator(config, parsed.scenario);
  const std::vector<u8> bytes = {0x0F, 0x03, 'l', 0, 0x0F, 0x04};
  simulator.receive(bytes, 0s);
  simulator.run_until(6s);
  EXPECT_FALSE(simulator.following_panel());
  EXPECT_EQ(simulator.records().status.REZIM, 5);
}

}  // namespace
}  // namespace q47::sim
