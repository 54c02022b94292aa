// The simulator's command line, read into options without touching anything outside.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "sim/simulator.h"

namespace q47::sim {

struct SimOptions {
  std::string link_path;      // --link PATH: a pseudo-terminal, its slave reachable at PATH
  std::string device_path;    // --device PATH: a serial device, 115200 8E1
  std::string scenario_path;  // --scenario FILE
  std::string replay_path;    // --replay FILE
  bool verbose = false;       // --verbose: each panel message, decoded, one line each
  bool wait_for_terminal = true;  // start the clock at the terminal's first message
  bool takeover = true;       // the first key press or switch move stops the scenario
  bool help = false;
  SimConfig config;
};

inline constexpr std::string_view kSimUsage =
    "usage: q47sim (--link PATH | --device PATH) [--scenario FILE | --replay FILE]\n"
    "              [--verbose] [--fault KIND:ARG]... [--full-rate] [--seed N]\n"
    "              [--no-wait] [--no-takeover]\n"
    "  --link PATH      create a pseudo-terminal and make it reachable at PATH\n"
    "                   (then: Q47_COM1=PATH build/q47term)\n"
    "  --device PATH    use a serial device instead (115200 baud, 8E1)\n"
    "  --scenario FILE  play a scenario (docs/scenarios.md); without one the simulator\n"
    "                   only follows the panel\n"
    "  --replay FILE    send a recording (Q47_RECORD, docs/record.md) with its timing\n"
    "  --verbose        print every panel message received, decoded\n"
    "  --fault badsum:N | cut:N | garbage:N | silence:PERIOD/LENGTH\n"
    "                   every Nth frame with a wrong checksum, cut short, or after\n"
    "                   garbage; or no frames for LENGTH of every PERIOD (silence:30s/6s)\n"
    "  --full-rate      frames back to back at the full line rate\n"
    "  --seed N         seed of the faults' random choices (default 47)\n"
    "  --no-wait        start at once instead of at the terminal's first message\n"
    "  --no-takeover    keep playing the scenario when the operator uses the panel\n";

// The options, or an error text for the user.
std::variant<SimOptions, std::string> parse_options(std::span<const std::string_view> args);

}  // namespace q47::sim
