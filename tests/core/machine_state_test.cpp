// The machine's state as data: the screen of every mode byte, the controller's condition as the
// message box ranks it, the link, and the times of the last changes on virtual time.
#include "core/machine_state.h"
#include "core/machine_state_slot.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <set>
#include <string>

namespace q47::test {
namespace {

using namespace std::chrono_literals;

struct ModeCase {
  u8 rezim;
  const char* screen;
  const char* name_en;
};

// The modes with a screen of their own; every other mode byte shows X.
constexpr ModeCase kModes[] = {
    {0, "A1", "Manual mode"},
    {1, "E1", "Dressing"},
    {2, "D3", "TCH cycle, plunge"},
    {3, "C", "Program selection"},
    {4, "B3", "TCH cycle teaching, plunge"},
    {5, "J3", "Set-up time"},
    {6, "D7", "Program A cycle (traverse)"},
    {8, "J1", "Value and bar graph"},
    {9, "D4", "TCH cycle, traverse"},
    {10, "B4", "TCH cycle teaching, traverse"},
    {11, "J4", "Diamond adjustment"},
    {12, "J2", "Waiting for the operator"},
    {14, "B10", "Group program"},
    {16, "D10", "Group program cycle"},
    {21, "D6", "Program P cycle (plunge)"},
    {22, "J6", "Diagnostic mode"},
    {26, "B1", "P program parameters"},
    {27, "D1", "P program cycle"},
    {28, "B6", "Program P parameters (plunge)"},
    {29, "J5", "Waiting for GO"},
    {31, "B7", "Program A parameters (traverse)"},
    {32, "D2", "A program cycle"},
    {33, "B2", "A program parameters"},
    {34, "D5", "W program cycle"},
    {35, "B5", "W program parameters"},
    {38, "B11", "Dressing parameters"},
    {255, "J7", "Start picture"},
};

// Goes through all 256 values of the byte, so a mode that gains or loses a screen without a change
// to the table above fails here.
TEST(MachineStateTest, EveryModeHasItsScreenNamedInBothLanguages) {
  std::map<unsigned, const ModeCase*> expected;
  // The map only points into kModes, which lasts for the whole program.
  for (const ModeCase& c : kModes) expected[c.rezim] = &c;
  std::set<std::string_view> czech;
  for (unsigned rezim = 0; rezim < 256; ++rezim) {
    const ScreenInfo& screen = screen_info(static_cast<u8>(rezim));
    const auto found = expected.find(rezim);
    SCOPED_TRACE(rezim);
    if (found != expected.end()) {
      EXPECT_EQ(screen.name, found->second->screen);
      EXPECT_EQ(screen.name_en, found->second->name_en);
    } else {
      EXPECT_EQ(screen.name, "X");
      EXPECT_EQ(screen.name_en, "Unknown mode");
    }
    EXPECT_FALSE(screen.name_cs.empty());
    czech.insert(screen.name_cs);
  }
  // Every screen can be told from every other by its Czech name too.
  EXPECT_EQ(czech.size(), all_screens().size());
}

// BITY and ERROD are the input; the fields from level on are the expected condition.
struct ConditionCase {
  const char* what;
  u8 bity, errod;
  MsgLevel level;
  u8 code;
  bool warning_bit;
  const char* text;
};

// The text is not always built from the code: error 5 is shown as 6a, and error 12 is known but
// has an empty text, which stays empty. Only an undefined code falls back to its number, as in
// ERROR 57. The warning bit outranks a code: with 116 present the level is still kError and the
// code is 0.
TEST(MachineStateTest, ConditionIsTheMessageBoxs) {
  const ConditionCase cases[] = {
      {"none", 0, 0, MsgLevel::kNone, 0, false, ""},
      {"an error of two lines", 0, 2, MsgLevel::kError, 2, false,
       "ERROR 2: Přední poloha kuličkového šroubu"},
      {"the watchdog error", 0, 5, MsgLevel::kError, 5, false, "ERROR 6a: Chyba programu (wdog)"},
      {"an error with an empty text", 0, 12, MsgLevel::kError, 12, false, ""},
      {"an undefined error", 0, 57, MsgLevel::kError, 57, false, "ERROR 57"},
      {"a warning", 0, 116, MsgLevel::kWarning, 116, false, "Q47 -> PC"},
      {"a warning whose second line starts with a blank", 0, 123, MsgLevel::kWarning, 123, false,
       "Nesoulad konfigurací programu displeje a systemu"},
      {"an undefined warning", 0, 200, MsgLevel::kWarning, 200, false, "WARNING 200"},
      {"the warning bit over a code", 0x01, 116, MsgLevel::kError, 0, true,
       "POZOR, některá data nebo polohy os mohou být změněny"},
      {"the program screen's bit is not a warning", 0x02, 0, MsgLevel::kNone, 0, false, ""},
  };
  for (const ConditionCase& c : cases) {
    SCOPED_TRACE(c.what);
    data3 status{};
    status.BITY = c.bity;
    status.ERROD = c.errod;
    const MachineCondition condition = machine_condition(status);
    EXPECT_EQ(condition.level, c.level);
    EXPECT_EQ(condition.code, c.code);
    EXPECT_EQ(condition.warning_bit, c.warning_bit);
    EXPECT_EQ(condition.text, c.text);
  }
}

// The mode decides the form of the label and whether the number is shown: program 5 gives just P
// in mode 28, while 3 gives P3 in mode 27. In mode 3 the program type matters too, so program 3 of
// type 9 is A3, while program 2 of type 0 is the bare 2.
TEST(MachineStateTest, ProgramLabelIsTheNumberTile) {
  struct Case {
    u8 rezim, program, typ_pgm;
    const char* label;
  };
  const Case cases[] = {
      {27, 3, 0, "P3"}, {34, 7, 0, "W7"}, {4, 1, 0, "#1"}, {28, 5, 0, "P"}, {27, 200, 0, "P200"},
      {14, 2, 0, "G"},  {1, 4, 0, "DIA"}, {0, 3, 0, ""},   {3, 3, 9, "A3"}, {3, 2, 0, "2"},
      {3, 13, 0, "G"},  {3, 32, 0, ""},   {5, 3, 0, ""},
  };
  for (const Case& c : cases) {
    data3 status{};
    status.REZIM = c.rezim;
    status.PROGRAM = c.program;
    status.TYP_PGM = c.typ_pgm;
    // Converted to int because a u8 would be printed as a character.
    EXPECT_EQ(program_label(status), c.label) << int{c.rezim} << " " << int{c.program};
  }
}

// Each test changes status_ or link_, moves the clock and calls pass(), which stands for one round
// of the main loop. The one tracker keeps what it saw in earlier passes, and the times of change
// come from that.
class MachineTrackerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    status_.REZIM = 27;
    status_.PROGRAM = 3;
    status_.OVRD = 100;
    // Positions are three bytes, highest first, in two's complement and micrometres: 0x003039 is
    // 12345. The negative one below is 0x1000000 - 0x3039 = 0xFFCFC7.
    status_.XOSA = {0x00, 0x30, 0x39};  // 12.345 mm
    status_.ZOSA = {0xFF, 0xCF, 0xC7};  // -12.345 mm
    link_.state = LinkState::kConnected;
  }
  // Refers to the state that the tracker keeps, so read what you need from it before the next
  // pass.
  const MachineState& pass() { return tracker_.update(clock_.now(), status_, link_); }

  // Starts at 100 s, so a part that never changes after the first pass keeps 100 s as its time.
  ManualClock clock_{100s};
  MachineStateTracker tracker_{"bruska-3"};
  data3 status_{};
  LinkStatus link_;
};

TEST_F(MachineTrackerTest, TakesTheRecordsAndTheLink) {
  const MachineState& state = pass();
  EXPECT_EQ(state.name, "bruska-3");
  EXPECT_EQ(state.screen->name, "D1");
  EXPECT_EQ(state.program_label, "P3");
  EXPECT_EQ(state.x_um, 12345);
  EXPECT_EQ(state.z_um, -12345);
  EXPECT_EQ(state.override_percent, 100);
  EXPECT_TRUE(state.connected());

  link_.state = LinkState::kNoData;
  link_.silent_s = 3;
  EXPECT_EQ(pass().link, LinkState::kNoData);
  EXPECT_FALSE(tracker_.state().connected());

  link_.state = LinkState::kDeviceError;
  link_.device_error = "/dev/ttyUSB0: No such device";
  EXPECT_EQ(pass().link, LinkState::kDeviceError);
  // state() gives the result of the last pass without making a new one.
  EXPECT_EQ(tracker_.state().link_problem, "/dev/ttyUSB0: No such device");
}

// The expected times are sums of the clock's steps from 100 s: the error comes at 105, the change
// of mode and axis at 110, and the link changes at 111, 113 and 114. A part that did not change in
// a pass must keep its older time.
TEST_F(MachineTrackerTest, SinceMovesOnlyWithItsOwnPart) {
  pass();
  clock_.advance(5s);
  status_.ERROD = 25;
  const MachineState& a = pass();
  EXPECT_EQ(a.since.condition, 105s);
  EXPECT_EQ(a.since.screen, 100s);
  EXPECT_EQ(a.since.link, 100s);

  clock_.advance(5s);
  status_.REZIM = 0;
  status_.XOSA = {0, 0, 1};
  const MachineState& b = pass();
  EXPECT_EQ(b.since.screen, 110s);
  EXPECT_EQ(b.since.program, 110s);  // the tile is gone with the cycle screen
  EXPECT_EQ(b.since.axes, 110s);
  // The error is still the same one, so its time stays although other parts changed in this pass.
  EXPECT_EQ(b.since.condition, 105s);
  EXPECT_EQ(b.since.override_percent, 100s);

  // The silence growing is no change of the link's state; the device going is.
  clock_.advance(1s);
  link_.state = LinkState::kNoData;
  link_.silent_s = 1;
  EXPECT_EQ(pass().since.link, 111s);
  clock_.advance(1s);
  link_.silent_s = 2;
  // Only silent_s grew, from 1 to 2, so the time of the link's change stays at 111 s.
  EXPECT_EQ(pass().since.link, 111s);
  clock_.advance(1s);
  link_.state = LinkState::kDeviceError;
  link_.device_error = "gone";
  EXPECT_EQ(pass().since.link, 113s);
  clock_.advance(1s);
  link_.state = LinkState::kConnected;
  link_.device_error.clear();
  EXPECT_EQ(pass().since.link, 114s);
  EXPECT_EQ(tracker_.state().since.condition, 105s);
}

TEST(MachineStateTest, MonotonicTimesBecomeDates) {
  // 2026-12-25T08:00:00Z is 1798185600 s after the epoch.
  const auto offset = std::chrono::seconds(1798185600) - std::chrono::seconds(50);
  EXPECT_EQ(iso8601_utc(wall_time(50s, offset)), "2026-12-25T08:00:00.000Z");
  EXPECT_EQ(iso8601_utc(wall_time(50s + 1234ms, offset)), "2026-12-25T08:00:01.234Z");
  EXPECT_EQ(iso8601_utc(WallTime{}), "1970-01-01T00:00:00.000Z");
}

// The generation counts the published changes, and a reader passes the last one it has seen. 0
// stands for having seen none, so before the first publish there is nothing to copy and
// copy_newer() returns false.
TEST_F(MachineTrackerTest, TheSlotHandsOverOnlyAChangedState) {
  MachineStateSlot slot;
  MachineStateSnapshot out;
  EXPECT_EQ(slot.generation(), 0u);
  EXPECT_FALSE(slot.copy_newer(0, out));
  slot.publish(pass(), 5s);
  clock_.advance(1s);
  // The offset differs by only 50 ms, which must not wake a reader. A jump of 60 s, as further
  // down, does count as a change.
  slot.publish(pass(), 5s + 50ms);  // nothing changed: the same state, the first offset
  EXPECT_EQ(slot.generation(), 1u);
  ASSERT_TRUE(slot.copy_newer(0, out));
  EXPECT_EQ(out.wall_minus_mono, 5s);
  slot.publish(pass(), 65s);  // the wall clock was set: the same state with the new offset
  EXPECT_EQ(slot.generation(), 2u);
  status_.ERROD = 5;
  slot.publish(pass(), 65s);
  // A reader that missed generation 2 gets the newest state directly, not each one in turn.
  ASSERT_TRUE(slot.copy_newer(0, out));
  EXPECT_EQ(out.generation, 3u);
  EXPECT_EQ(out.wall_minus_mono, 65s);
  EXPECT_EQ(out.state.condition.code, 5);
  // The clock moved by one second in this test, so the new error dates from 101 s.
  EXPECT_EQ(out.state.since.condition, 101s);
  EXPECT_FALSE(slot.copy_newer(3, out));
}

TEST(MachineStateTest, NamesAreCleaned) {
  const std::string long_name(80, 'a');
  // The last letter takes two bytes, so with the 63 before it the name would be 65 bytes long. The
  // limit is 64 bytes, and the letter must go as a whole, since half of it would be invalid UTF-8.
  const std::string czech_long = std::string(63, 'a') + "\xc4\x8d";  // "č" would end at 65
  struct Case {
    std::string given, name;
  };
  // Control characters and bytes that are not valid UTF-8 are dropped without a replacement.
  // Blanks go only at the ends, so a name of blanks alone becomes empty.
  const Case cases[] = {
      {"bruska-3", "bruska-3"},
      {"  Bruska \xc4\x8d. 3  ", "Bruska \xc4\x8d. 3"},
      {"a\tb\nc\x7f", "abc"},
      {"x\xff\xc4y", "xy"},
      {"   ", ""},
      {long_name, std::string(64, 'a')},
      {czech_long, std::string(63, 'a')},
  };
  for (const Case& c : cases) EXPECT_EQ(clean_machine_name(c.given), c.name) << c.given;
}

}  // namespace
}  // namespace q47::test
