// Fuzzes the text parsers of the programs with arbitrary text: scenarios, state files, --fault
// options and the terminal's settings file. Besides the sanitizers, every parse must keep the
// promises its users rely on: each error names the file and a line of the text; every setting
// read from the settings file is one the file may give, without a NUL byte; every step and ramp
// takes at most a day; every byte write lies inside its record; a ramp's ends lie inside its
// field's range. A parsed scenario is then played, and run through the whole simulator, for a
// short stretch of virtual time.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "core/settings.h"
#include "core/settings_file.h"
#include "render/state_file.h"
#include "sim/faults.h"
#include "sim/player.h"
#include "sim/scenario.h"
#include "sim/simulator.h"

namespace q47::fuzz {
namespace {

[[noreturn]] void fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "scenario fuzzer: %s: %s\n", what, detail.c_str());
  std::abort();
}

int line_count(std::string_view text) {
  int lines = 1;
  for (const char c : text) lines += c == '\n';
  return lines;
}

// "name:line: message" with a line of the text.
void check_errors(const std::vector<std::string>& errors, std::string_view name, int lines) {
  for (const std::string& error : errors) {
    if (error.rfind(std::string(name) + ":", 0) != 0) fail("error without the file name", error);
    const std::size_t colon = error.find(':', name.size() + 1);
    const int line = std::atoi(error.c_str() + name.size() + 1);
    if (colon == std::string::npos || line < 1 || line > lines)
      fail("error without its line", error);
  }
}

void check_write(const sim::SetBytes& set) {
  if (set.record >= sim::kRecordCount || set.bytes.empty() ||
      set.offset + set.bytes.size() > LEN[set.record]) {
    fail("write outside its record",
         std::to_string(set.record) + " at " + std::to_string(set.offset));
  }
}

void check_ramp(const sim::Ramp& ramp) {
  if (ramp.period <= std::chrono::microseconds::zero() || ramp.period > sim::kLongestDuration) {
    fail("ramp period out of range", std::to_string(ramp.period.count()));
  }
  for (const std::int64_t end : {ramp.from, ramp.to}) {
    if (end < sim::min_value(ramp.field.encoding) || end > sim::max_value(ramp.field.encoding)) {
      fail("ramp end outside the field", std::to_string(end));
    }
  }
  check_write({ramp.field.record, ramp.field.offset, std::vector<u8>(ramp.field.size)});
}

void check_scenario(const sim::Scenario& scenario) {
  int last_line = 0;
  for (const sim::Step& step : scenario.steps) {
    if (step.delay < std::chrono::microseconds::zero() || step.delay > sim::kLongestDuration)
      fail("delay out of range", std::to_string(step.delay.count()));
    if (step.line <= last_line) fail("steps out of line order", std::to_string(step.line));
    last_line = step.line;
    for (const sim::Action& action : step.actions) {
      if (const auto* set = std::get_if<sim::SetBytes>(&action)) check_write(*set);
      if (const auto* ramp = std::get_if<sim::Ramp>(&action)) check_ramp(*ramp);
    }
  }
}

// A short stretch of virtual time: 20 ms in 5 ms steps of the player, 100 ms of the simulator.
void play(const sim::Scenario& scenario) {
  sim::ControllerRecords records;
  sim::ScenarioPlayer player(scenario, records);
  for (MonoTime now{0}; now <= std::chrono::milliseconds{20}; now += std::chrono::milliseconds{5})
    player.advance_to(now);
  sim::Simulator simulator(sim::SimConfig{}, scenario);
  for (MonoTime now{0}; now <= std::chrono::milliseconds{100}; now += std::chrono::milliseconds{25})
    simulator.run_until(now);
}

void check_fault(std::string_view option) {
  sim::FaultConfig config;
  if (!sim::add_fault(config, option)) return;
  if (config.silence_period < std::chrono::microseconds::zero() ||
      config.silence_period > sim::kLongestDuration ||
      config.silence_length < std::chrono::microseconds::zero() ||
      config.silence_length > config.silence_period) {
    fail("silence out of range", std::string(option));
  }
}

}  // namespace
}  // namespace q47::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace q47;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const int lines = fuzz::line_count(text);

  const sim::ParseResult scenario = sim::parse_scenario(text, "f.q47s");
  fuzz::check_errors(scenario.errors, "f.q47s", lines);
  fuzz::check_scenario(scenario.scenario);
  fuzz::play(scenario.scenario);

  const render::StateParse state = render::parse_state(text, "f.state");
  fuzz::check_errors(state.errors, "f.state", lines);
  for (const render::StateAction& action : state.actions) {
    if (const auto* set = std::get_if<sim::SetBytes>(&action)) fuzz::check_write(*set);
  }

  fuzz::check_fault(text.substr(0, text.find('\n')));

  const SettingsFile settings = parse_settings_file(text, "f.conf");
  fuzz::check_errors(settings.problems, "f.conf", lines);
  for (const SettingValue& setting : settings.settings) {
    const Setting* known = find_setting(setting.name);
    if (known == nullptr || !known->in_file)
      fuzz::fail("setting the file may not give", setting.name);
    if (setting.value.find('\0') != std::string::npos) fuzz::fail("NUL in a value", setting.name);
  }
  return 0;
}
