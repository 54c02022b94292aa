// The simulator's command line, read into options without touching anything outside.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/result.h"
#include "sim/simulator.h"

namespace q47::sim {

struct SimOptions {
  std::string link_path;          // --link PATH: a pseudo-terminal, its slave reachable at PATH
  std::string device_path;        // --device PATH: a serial device, 115200 8E1
  std::string scenario_path;      // --scenario FILE
  std::string replay_path;        // --replay FILE
  bool tour = false;              // --tour: the shipped tour (tour_candidates)
  bool verbose = false;           // --verbose: each panel message, decoded, one line each
  bool wait_for_terminal = true;  // start the clock at the terminal's first message
  bool help = false;
  bool version = false;
  SimConfig config;
};

// The --help text; the manual page is made from it.
inline constexpr std::string_view kSimUsage =
    "Usage: q47sim --link PATH [OPTION]...\n"
    "  or:  q47sim --device PATH [OPTION]...\n"
    "The controller simulator of the Q47 operator terminal: it plays the controller's side of\n"
    "the serial line, sending a scenario's screens (or a recording) to the terminal and\n"
    "following the terminal's panel keys and function switch.\n"
    "\n"
    "  --link PATH      create a pseudo-terminal and make it reachable at PATH\n"
    "                   (then start the terminal with Q47_COM1=PATH q47term)\n"
    "  --device PATH    use a serial device instead (115200 baud, 8E1)\n"
    "  --tour           play the tour of all screens that comes with the simulator\n"
    "  --scenario FILE  play a scenario (format: scenarios.md in the documentation);\n"
    "                   without one the simulator only follows the panel\n"
    "  --replay FILE    send a recording (Q47_RECORD; record.md) with its timing\n"
    "  --verbose        print every panel message received, decoded\n"
    "  --fault KIND:ARG a fault on the line, as often as wanted: badsum:N, cut:N or\n"
    "                   garbage:N give every Nth frame a wrong checksum, cut it short or\n"
    "                   send garbage before it; silence:PERIOD/LENGTH sends no frames for\n"
    "                   LENGTH of every PERIOD (silence:30s/6s)\n"
    "  --full-rate      frames back to back at the full line rate\n"
    "  --seed N         seed of the faults' random choices (default 47)\n"
    "  --no-wait        start at once instead of at the terminal's first message\n"
    "  --no-takeover    keep playing the scenario when the operator uses the panel\n"
    "  --help           show this help and end\n"
    "  --version        show the version and end\n"
    "\n"
    "The documentation, with scenarios.md and record.md, is in /usr/share/doc/q47term.\n";

// Where the tour may be, in the order to try, for a program in `program_folder`: the source
// tree when the program was built in a folder directly inside it, then the folder the package
// installs it to beside the program's bin folder.
std::vector<std::string> tour_candidates(std::string_view program_folder);

// The command that starts the terminal that came with this simulator, as `argv0` was given:
// found on the PATH, or beside the simulator.
std::string terminal_command(std::string_view argv0);

// The options, or what is wrong with them in words for the user.
Result<SimOptions> parse_options(std::span<const std::string_view> args);

}  // namespace q47::sim
