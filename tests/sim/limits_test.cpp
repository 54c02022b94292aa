// The limits of the simulator's inputs: durations up to a day in scenarios, ramps and faults,
// numbers with one sign, and recordings without a gap longer than a day.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "render/state_file.h"
#include "sim/faults.h"
#include "sim/player.h"
#include "sim/recording.h"
#include "sim/scenario.h"

namespace q47::sim {
namespace {

using namespace std::chrono_literals;

// An input text with what parse_duration must return for it; an empty optional stands for a
// refused text, so good and bad inputs share one table and one comparison.
struct DurationCase {
  std::string_view text;
  std::optional<std::chrono::microseconds> duration;
};

// The limit is inclusive: 86400s and 86400000ms both come to 86'400'000'000us and pass, while one
// millisecond more gives no value. A number takes up to three decimals: 1.0001s is refused
// although it is a whole 1'000'100us. 8388.608s is one thousandth above the largest FV in the
// messages further down, so durations are not bound to that field's range.
TEST(SimLimits, DurationsReachADay) {
  const DurationCase cases[] = {
      {"10000ms", 10'000'000us},
      {"60000ms", 60'000'000us},
      {"9000s", 9'000'000'000us},
      {"86400s", 86'400'000'000us},
      {"86400000ms", 86'400'000'000us},
      {"1.5ms", 1500us},
      {"0.001ms", 1us},
      {"8388.608s", 8'388'608'000us},
      {"86400.001s", {}},
      {"86400001ms", {}},
      {"999999999s", {}},
      {"-1s", {}},
      {"+1s", {}},
      {"--1s", {}},
      {"1.0001s", {}},
  };
  for (const DurationCase& c : cases) EXPECT_EQ(parse_duration(c.text), c.duration) << c.text;
}

// The inputs of the report, and what becomes of them now.
TEST(SimLimits, LongStepsRampsAndSilencesAreTaken) {
  for (const char* text : {"10000ms REZIM=1\n", "60000ms REZIM=1\n", "9000s REZIM=1\n",
                           "0 ZOSA=1~2/10000ms\n", "0 ZOSA=1->2/86400s\n"}) {
    const ParseResult parsed = parse_scenario(text, "long.q47s");
    // gtest evaluates what is streamed only when the expectation fails, so front() is not called
    // on the empty error list of a good parse.
    EXPECT_TRUE(parsed.ok()) << text << parsed.errors.front();
  }
  FaultConfig faults;
  EXPECT_TRUE(add_fault(faults, "silence:60000ms/10000ms"));
  EXPECT_EQ(faults.silence_period, 60s);
  EXPECT_EQ(faults.silence_length, 10s);
}

TEST(SimLimits, ADurationBeyondADayIsRefusedNamingTheLimit) {
  const ParseResult step = parse_scenario("0 REZIM=1\n86401s REZIM=2\n", "far.q47s");
  ASSERT_EQ(step.errors.size(), 1u);
  EXPECT_EQ(
      step.errors[0],
      "far.q47s:2: a step starts with its delay, such as 0, 500ms or 1.5s, at most 86400s (a day), "
      "not \"86401s\"");
  const ParseResult ramp = parse_scenario("0 ZOSA=1~2/90000s\n", "far.q47s");
  ASSERT_EQ(ramp.errors.size(), 1u);
  EXPECT_NE(ramp.errors[0].find("at most 86400s (a day)"), std::string::npos) << ramp.errors[0];
  FaultConfig faults;
  const auto fault = add_fault(faults, "silence:90000s/1s");
  // The test has to end here if the fault was accepted, because error() holds a reason only for a
  // refused one.
  ASSERT_FALSE(fault);
  EXPECT_NE(fault.error().reason.find("at most 86400s (a day)"), std::string::npos)
      << fault.error().reason;
}

TEST(SimLimits, ANumberHasAtMostOneSign) {
  struct Case {
    std::string_view assignment;
    std::string_view error;
  };
  const Case cases[] = {
      {"REZIM=--5", "REZIM is a number from 0 to 255, not --5"},
      {"REZIM=-0x-5", "REZIM is a number from 0 to 255, not -0x-5"},
      {"OFFS=+-7", "OFFS is a number from -8388608 to 8388607, not +-7"},
      {"FV=+-7", "FV is a number from -8388.608 to 8388.607, not +-7"},
  };
  // One assignment goes through both parsers: behind a delay for the scenario, bare for the state
  // file. After the file and line the messages must match word for word, so a change to number
  // parsing has to keep the two in step.
  for (const Case& c : cases) {
    const std::string line = std::string(c.assignment) + "\n";
    const ParseResult scenario = parse_scenario("0 " + line, "s.q47s");
    ASSERT_EQ(scenario.errors.size(), 1u) << c.assignment;
    EXPECT_EQ(scenario.errors[0], "s.q47s:1: " + std::string(c.error));
    const render::StateParse state = render::parse_state(line, "s.state");
    ASSERT_EQ(state.errors.size(), 1u) << c.assignment;
    EXPECT_EQ(state.errors[0], "s.state:1: " + std::string(c.error));
  }
  EXPECT_TRUE(parse_scenario("0 OFFS=-7 REZIM=+5 ZOSA=-1.5\n", "s.q47s").ok());
}

TEST(SimLimits, AReplayGapBeyondADayIsRefusedWithItsLine) {
  const std::string header = std::string(kRecordingHeader) + "\n";
  struct Case {
    std::string body;
    std::string error;  // empty: accepted
  };
  // Gaps are measured between neighbouring reads: 86400000006 - 5 = 86400000001 us is one over the
  // day, while 86400000000 - 0 is accepted.
  const Case cases[] = {
      {"0 AA\n86400000000 AA\n", ""},
      {"5 AA\n86400000006 AA\n",
       "g.q47rec:3: the line is silent for more than 86400s (a day) before this read "
       "(86400000001 us)"},
      {"0 AA\n9223372036854775807 AA\n",
       "g.q47rec:3: the line is silent for more than 86400s (a day)"},
      {"9223372036854775807 AA\n",
       ""},  // the first read may start anywhere: the replay counts from it
  };
  for (const Case& c : cases) {
    const RecordingParse parsed = parse_recording(header + c.body, "g.q47rec");
    if (c.error.empty()) {
      EXPECT_TRUE(parsed.ok()) << c.body << parsed.errors.front();
      continue;
    }
    ASSERT_EQ(parsed.errors.size(), 1u) << c.body;
    // Cut to the length of the expected text, so an entry may leave out the end of the message, as
    // the third one does.
    EXPECT_EQ(parsed.errors[0].substr(0, c.error.size()), c.error);
  }
}

// Found by the scenario fuzzer: a parse with errors still hands back the good steps, and a
// repeat of steps that take no time then looped for ever in the player.
TEST(SimLimits, ARepeatThatTakesNoTimePlaysOnce) {
  const ParseResult parsed = parse_scenario("0 REZIM=1\n0 REZIM=2\nrepeat\n", "z.q47s");
  ASSERT_FALSE(parsed.ok());
  ASSERT_TRUE(parsed.scenario.repeat);
  ControllerRecords records;
  ScenarioPlayer player(parsed.scenario, records);
  // Both delays are 0, so a pass through the steps adds nothing to the time and repeating them
  // could not reach 1s. The player has to stop after the last step, which leaves REZIM at 2.
  player.advance_to(1s);
  EXPECT_EQ(records.status.REZIM, 2);
  EXPECT_TRUE(player.finished());
}

}  // namespace
}  // namespace q47::sim
