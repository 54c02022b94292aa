// The scenario format: a valid file runs on virtual time (assignments, ramps, link switches,
// notes, repeat), and every kind of error names its file and line.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "sim/fields.h"
#include "sim/player.h"
#include "sim/scenario.h"

namespace q47::sim {
namespace {

using namespace std::chrono_literals;

// Reads a field back through the same table the parser's names come from: find_field gives record
// index, offset and size, and those bytes are decoded by the field's encoding. Decimal fields come
// back in thousandths, so 12.345 reads as 12345. The name must be one find_field knows, because
// the result is dereferenced right after the check.
std::int64_t value_of(const ControllerRecords& records, std::string_view name) {
  const auto field = find_field(name);
  EXPECT_TRUE(field) << name;
  return decode_number(records.bytes(field->record).subspan(field->offset, field->size),
                       field->encoding);
}

TEST(SimFields, ParseAndEncodeByEncoding) {
  struct Case {
    std::string_view text;
    Encoding encoding;
    std::optional<std::int64_t> value;
  };
  // Values are the stored integers, thousandths for s24_milli. A signed 24-bit field ends at
  // 8388607, so 8388.608 is one step too large while -8388.608 just fits. A fourth decimal is
  // refused rather than rounded, and empty text is not zero.
  const Case cases[] = {
      {"12.345", Encoding::s24_milli, 12345},
      {"-12.345", Encoding::s24_milli, -12345},
      {"7", Encoding::s24_milli, 7000},
      {"0.5", Encoding::s24_milli, 500},
      {"-.005", Encoding::s24_milli, -5},
      {"1.2345", Encoding::s24_milli, std::nullopt},
      {"8388.608", Encoding::s24_milli, std::nullopt},
      {"-8388.608", Encoding::s24_milli, -8388608},
      {"-8388608", Encoding::s24_whole, -8388608},
      {"8388608", Encoding::s24_whole, std::nullopt},
      {"255", Encoding::u8, 255},
      {"256", Encoding::u8, std::nullopt},
      {"0x11", Encoding::bits, 0x11},
      {"0b1001", Encoding::bits, 9},
      {"-128", Encoding::s8, -128},
      {"65535", Encoding::u16be, 65535},
      {"abc", Encoding::u8, std::nullopt},
      {"", Encoding::u16be, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse_number(c.text, c.encoding), c.value) << c.text;
    // Refused texts have no number to send through the round trip.
    if (c.value) {
      EXPECT_EQ(decode_number(encode_number(*c.value, c.encoding), c.encoding), *c.value) << c.text;
    }
  }
  // Multi-byte fields are stored high byte first: 12345 is 0x003039, and -12345 is 0x1000000 -
  // 0x3039 = 0xFFCFC7 in 24-bit two's complement.
  EXPECT_EQ(encode_number(12345, Encoding::s24_milli), (std::vector<u8>{0x00, 0x30, 0x39}));
  EXPECT_EQ(encode_number(-12345, Encoding::s24_whole), (std::vector<u8>{0xFF, 0xCF, 0xC7}));
  EXPECT_EQ(encode_number(0x1234, Encoding::u16be), (std::vector<u8>{0x12, 0x34}));
}

TEST(SimFields, NamesResolveToTheirRecordAndOffset) {
  struct Case {
    std::string_view name;
    std::size_t record, offset, size;
  };
  // Record indexes count from 0, so the prefix DATA3 means index 2 and DATA6 index 5. A bare
  // record name gives the whole record, as DATA6 does with offset 0 and 8 bytes.
  const Case cases[] = {
      {"FV", 0, 11, 3},     {"OFFS", 0, 46, 3},       {"EEPROM", 1, 0, 75},
      {"REZIM", 2, 36, 1},  {"LCD2", 2, 73, 16},      {"DATA3.TLAC", 2, 48, 1},
      {"THRDL", 3, 35, 10}, {"DATA4.XRAM", 3, 0, 33}, {"DATA5.XRAM", 4, 0, 33},
      {"NXD", 4, 35, 1},    {"ZPUVR", 5, 4, 1},       {"DATA6", 5, 0, 8},
  };
  for (const Case& c : cases) {
    const auto field = find_field(c.name);
    ASSERT_TRUE(field) << c.name;
    EXPECT_EQ(field->record, c.record) << c.name;
    EXPECT_EQ(field->offset, c.offset) << c.name;
    EXPECT_EQ(field->size, c.size) << c.name;
  }
  EXPECT_FALSE(find_field("XRAM"));  // in two records: needs its record's name
  // FV resolves by itself, but an unknown record prefix makes the whole name fail; the lookup does
  // not fall back to the part after the dot.
  EXPECT_FALSE(find_field("DATA7.FV"));
}

// Each delay counts from the step before it, so the four steps fall due at 0 s, 0.5 s, 2 s and 4
// s. The expected times in the test below rest on these sums.
constexpr std::string_view kValid =
    "# a comment line\n"
    "\n"
    "0 REZIM=33 PARAMETR=6 FV=12.345 TLAC=0x11  # trailing comment\n"
    "500ms LCD1=\"Hello \\\"A\\\"\" EEPROM[24]=1 THRDL=hex:0A0B NOTE=\"second step\"\n"
    "1.5s ZOSA=-20~20/4s T1=0->9/9s\n"
    "2s LINK=off\n";

TEST(SimScenario, ValidFileRunsOnVirtualTime) {
  auto parsed = parse_scenario(kValid, "valid.q47s");
  ASSERT_TRUE(parsed.ok()) << parsed.errors.front();
  ASSERT_EQ(parsed.scenario.steps.size(), 4u);
  EXPECT_EQ(parsed.scenario.steps[1].line, 4);
  ControllerRecords records;
  ScenarioPlayer player(parsed.scenario, records);

  auto events = player.advance_to(0s);
  EXPECT_EQ(value_of(records, "REZIM"), 33);
  EXPECT_EQ(value_of(records, "PARAMETR"), 6);
  EXPECT_EQ(value_of(records, "FV"), 12345);
  EXPECT_EQ(value_of(records, "TLAC"), 0x11);
  EXPECT_EQ(records.status.LCD1[0], 0);  // the second step is not due yet

  // One microsecond before the step is due, nothing of it may show yet.
  events = player.advance_to(499'999us);
  EXPECT_TRUE(events.notes.empty());
  events = player.advance_to(500ms);
  EXPECT_EQ(events.notes, std::vector<std::string>{"second step"});
  // The escaped quotes arrive as plain ones, and the 9 characters are padded with blanks to the
  // full 16, so no older text could remain behind them.
  EXPECT_EQ(std::string(records.status.LCD1.begin(), records.status.LCD1.end()),
            "Hello \"A\"       ");
  EXPECT_EQ(records.eeprom.EEPROM[24], 1);
  EXPECT_EQ(records.setup.THRDL[0], 0x0A);
  EXPECT_EQ(records.setup.THRDL[1], 0x0B);

  // Ramps start at 2 s: Z back and forth between -20 and 20 every 4 s, T1 up once over 9 s.
  struct Sample {
    std::chrono::seconds at;
    std::int64_t zosa, t1;
  };
  // The ~ ramp needs its period for the way there and back: it starts at -20, reaches 20 after 2 s
  // and is back after 4 s. At 11 s it has run 9 s, which is 1 s into its third round, hence 0. The
  // -> ramp arrives at 9 after its 9 s and holds that value at 12 s.
  const Sample samples[] = {{2s, -20000, 0}, {3s, 0, 1},  {4s, 20000, 2}, {5s, 0, 3},
                            {6s, -20000, 4}, {11s, 0, 9}, {12s, 20000, 9}};
  for (const Sample& s : samples) {
    // Times are absolute on the virtual clock and go upwards from call to call.
    player.advance_to(s.at);
    EXPECT_EQ(value_of(records, "ZOSA"), s.zosa) << s.at.count() << " s";
    EXPECT_EQ(value_of(records, "T1"), s.t1) << s.at.count() << " s";
  }
  EXPECT_FALSE(player.link_on());   // the last step, at 4 s
  EXPECT_FALSE(player.finished());  // Z still moves
}

TEST(SimScenario, AnAssignmentEndsARamp) {
  auto parsed = parse_scenario("0 XOSA=0~10/1s\n2s XOSA=5\n", "a.q47s");
  ASSERT_TRUE(parsed.ok());
  ControllerRecords records;
  ScenarioPlayer player(parsed.scenario, records);
  player.advance_to(2250ms);
  EXPECT_EQ(value_of(records, "XOSA"), 5000);
  // This is the sample that tells the two apart. A ramp restarted or still running would pass
  // through 5 at 2.25 s as well, but would stand at its peak of 10 at 2.5 s.
  player.advance_to(2500ms);
  EXPECT_EQ(value_of(records, "XOSA"), 5000);
  // With the ramp ended and no step left, nothing can change any more.
  EXPECT_TRUE(player.finished());
}

TEST(SimScenario, RepeatStartsAgain) {
  auto parsed = parse_scenario("1s REZIM=1\n1s REZIM=2\nrepeat\n", "r.q47s");
  ASSERT_TRUE(parsed.ok());
  ControllerRecords records;
  ScenarioPlayer player(parsed.scenario, records);
  // One round takes 2 s, because the first step's delay of 1 s applies again after the last step.
  // Odd seconds therefore bring 1 and even ones 2. The jump from 4.5 s to 101 s must run through
  // all the rounds in between: 50 full ones end at 100 s, and the next first step follows.
  const std::pair<std::chrono::milliseconds, int> expected[] = {
      {1s, 1}, {2s, 2}, {3s, 1}, {4500ms, 2}, {101s, 1}};
  for (const auto& [at, rezim] : expected) {
    player.advance_to(at);
    EXPECT_EQ(records.status.REZIM, rezim) << at.count() << " ms";
  }
  EXPECT_FALSE(player.finished());
}

TEST(SimScenario, EachErrorNamesItsLine) {
  struct Case {
    std::string_view text;
    std::string error;  // the expected start of the one error
  };
  const Case cases[] = {
      {"0 REZIM=1\nREZIM=2\n", "e.q47s:2: a step starts with its delay"},
      {"5x REZIM=2\n", "e.q47s:1: a step starts with its delay"},
      {"\n\n0 FOO=1\n", "e.q47s:3: unknown field FOO"},
      {"0 REZIM=256\n", "e.q47s:1: REZIM is a number from 0 to 255"},
      {"0 FV=1.2345\n", "e.q47s:1: FV is a number from -8388.608 to 8388.607"},
      {"0 REZIM\n", "e.q47s:1: expected NAME=VALUE"},
      {"0 REZIM=\n", "e.q47s:1: REZIM has no value"},
      {"0 LCD1=\"open\n", "e.q47s:1: unterminated quoted text"},
      {"0 LCD1=\"seventeen chars!!\"\n", "e.q47s:1: LCD1 holds at most 16 characters"},
      {"0 LCD1=plain\n", "e.q47s:1: expected a quoted text"},
      {"0 LCD1=\"\\q\"\n", "e.q47s:1: unknown escape"},
      {"0 EEPROM=5\n", "e.q47s:1: EEPROM takes bytes"},
      {"0 EEPROM[75]=1\n", "e.q47s:1: EEPROM has bytes 0 to 74, not 75"},
      {"0 EEPROM[x]=1\n", "e.q47s:1: byte index"},
      {"0 EEPROM[3]=300\n", "e.q47s:1: a single byte is 0 to 255"},
      {"0 THRDL=hex:0A0\n", "e.q47s:1: hex: needs an even number"},
      {"0 THRDL=hex:0A0B0C0D0E0F1011121314\n", "e.q47s:1: THRDL holds 10 bytes, not 11"},
      {"0 THRDL=hex:ZZ\n", "e.q47s:1: hex: holds a character"},
      {"0 ZOSA=1~2\n", "e.q47s:1: ZOSA is a number"},
      {"0 ZOSA=1~2/0\n", "e.q47s:1: ramp period must be a duration above 0"},
      {"0 ZOSA=1:2/1s\n", "e.q47s:1: a ramp is FROM~TO/PERIOD"},
      {"0 REZIM=1~300/1s\n", "e.q47s:1: ramp ends of REZIM must be numbers from 0 to 255"},
      {"0 LCD1=1~2/1s\n", "e.q47s:1: expected a quoted text"},
      {"0 LINK=maybe\n", "e.q47s:1: LINK is on or off"},
      {"1s REZIM=1\nrepeat\n1s REZIM=2\n", "e.q47s:3: no step may follow repeat (line 2)"},
      {"1s REZIM=1\nrepeat now\n", "e.q47s:2: repeat stands alone"},
      {"0 REZIM=1\nrepeat\n", "e.q47s:2: repeat needs steps before it that take some time"},
  };
  for (const Case& c : cases) {
    const auto parsed = parse_scenario(c.text, "e.q47s");
    // One mistake must not set off follow-on errors. The assertion also stops the test before
    // front() would be called on an empty list.
    ASSERT_EQ(parsed.errors.size(), 1u) << c.text;
    // Comparing just the beginning leaves the rest of the message free to change.
    EXPECT_EQ(parsed.errors.front().substr(0, c.error.size()), c.error) << parsed.errors.front();
  }
}

TEST(SimScenario, ReportsEveryBadLineAndKeepsTheGoodOnes) {
  const auto parsed = parse_scenario("0 REZIM=1\n0 BAD=1\n1s REZIM=2 X=1\n2s REZIM=3\n", "m.q47s");
  ASSERT_EQ(parsed.errors.size(), 2u);
  EXPECT_TRUE(parsed.errors[0].starts_with("m.q47s:2:"));
  EXPECT_TRUE(parsed.errors[1].starts_with("m.q47s:3:"));
  EXPECT_EQ(parsed.scenario.steps.size(), 2u);
}

TEST(SimScenario, Durations) {
  struct Case {
    std::string_view text;
    std::optional<std::chrono::microseconds> duration;
  };
  // A number needs its unit except for a bare 0. Fractions are kept down to microseconds, so 1.5ms
  // is 1500. Negative values, a unit without a number and delays as long as 100000s are refused.
  const Case cases[] = {{"0", 0us},           {"250ms", 250'000us}, {"1.5s", 1'500'000us},
                        {"0.001s", 1000us},   {"2", std::nullopt},  {"-1s", std::nullopt},
                        {"ms", std::nullopt}, {"1.5ms", 1500us},    {"100000s", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(parse_duration(c.text), c.duration) << c.text;
}

}  // namespace
}  // namespace q47::sim
