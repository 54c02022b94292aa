// The shipped tour parses and, played once through, visits every mode that has a screen, with
// the situations the tour promises: moving axes, blinking reversal marks, a dwell counter that
// runs, both lists of the program screen, errors, warnings and the lost link.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "sim/fields.h"
#include "sim/player.h"
#include "sim/scenario.h"

namespace q47::sim {
namespace {

using namespace std::chrono_literals;

std::string read_tour() {
  const auto path = std::filesystem::path(Q47_TESTS_DIR).parent_path() / "scenarios" / "tour.q47s";
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every REZIM with a screen of its own, and 7 standing for the fallback screen X.
const std::set<int> kScreenModes = {0,  1,  2,  3,  4,  5,  6,  8,  9,  10, 11, 12, 14,  16,
                                    21, 22, 26, 27, 28, 29, 31, 32, 33, 34, 35, 38, 255, 7};

TEST(SimTour, VisitsEveryScreenAndEverySituation) {
  const auto parsed = parse_scenario(read_tour(), "tour.q47s");
  ASSERT_TRUE(parsed.ok()) << parsed.errors.front();
  ASSERT_TRUE(parsed.scenario.repeat);
  std::chrono::microseconds length{0};
  for (const Step& step : parsed.scenario.steps) length += step.delay;
  EXPECT_GT(length, 120s);
  EXPECT_LT(length, 300s);

  ControllerRecords records;
  ScenarioPlayer player(parsed.scenario, records);
  std::set<int> modes;
  bool program_list = false, parameter_list = false, error = false, warning = false,
       warning_bit = false;
  bool marks_blink = false, dwell_runs = false;
  std::chrono::milliseconds silent{0}, longest_silence{0};
  std::int64_t first_z = -1, first_x = -1;
  bool z_moves = false, x_moves = false;
  int last_count = -1;
  constexpr std::chrono::milliseconds kStep{50};
  for (MonoTime now{0}; now < length; now += kStep) {
    player.advance_to(now);
    const data3& s = records.status;
    modes.insert(s.REZIM);
    program_list |= s.REZIM == 3 && s.PROGRAM < 32;
    parameter_list |= s.REZIM == 3 && s.PROGRAM == 32 && s.PARAMETR != 0;
    error |= s.ERROD >= 1 && s.ERROD <= 99;
    warning |= s.ERROD >= 100;
    warning_bit |= (s.BITY & 0x01) != 0;
    marks_blink |= (s.UVRATE & 0x60) != 0 && s.LKON != s.PKON;
    if (s.REZIM == 32 && s.AUT_STAV == 6) {
      dwell_runs |= last_count >= 0 && s.TCH_STAV > last_count;
      last_count = s.TCH_STAV;
    }
    if (s.REZIM == 0) {
      const auto z = decode_number(s.ZOSA, Encoding::s24_milli);
      const auto x = decode_number(s.XOSA, Encoding::s24_milli);
      if (first_z < 0) {
        first_z = z;
        first_x = x;
      }
      z_moves |= z != first_z;
      x_moves |= x != first_x;
    }
    silent = player.link_on() ? 0ms : silent + kStep;
    longest_silence = std::max(longest_silence, silent);
  }
  for (const int mode : kScreenModes) EXPECT_TRUE(modes.contains(mode)) << "REZIM " << mode;
  EXPECT_TRUE(program_list);
  EXPECT_TRUE(parameter_list);
  EXPECT_TRUE(error);
  EXPECT_TRUE(warning);
  EXPECT_TRUE(warning_bit);
  EXPECT_TRUE(marks_blink);
  EXPECT_TRUE(dwell_runs);
  EXPECT_TRUE(z_moves);
  EXPECT_TRUE(x_moves);
  EXPECT_GT(longest_silence, 5s);  // past the terminal's 4.9 s watchdog
}

}  // namespace
}  // namespace q47::sim
