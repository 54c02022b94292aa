// The terminal's command line: one optional argument, the serial port 1 or 2, beside the
// presentation options (core/options.h); or --help (-h) or --version; or
// --mtconnect-devices NAME..., which prints an MTConnect agent's Devices file for the machines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/options.h"

namespace q47 {

struct CommandLine {
  enum class Action : std::uint8_t { kRun, kHelp, kVersion, kBadParameter, kMtconnectDevices };
  Action action = Action::kRun;
  int port = 1;
  DisplayOptions display;
  // Two or more arguments are ignored and port 1 is used; they are kept here to be named.
  std::string ignored;
  std::vector<std::string> machine_names;  // after --mtconnect-devices
};

// What the arguments ask for (argv[0] is the program name). --help, -h and --version anywhere
// answer instead of running; --mtconnect-devices first takes every argument after it as a
// machine name; the options are taken out, an unknown one is a bad parameter. Of
// the rest, one argument is read as "%d" reads a number (so "2x" is port 2), and anything but 1
// or 2 is a bad parameter.
CommandLine read_command_line(int argc, const char* const argv[]);

inline constexpr const char* kBadParameter = "\r\nBad parameter ...";
// After a bad parameter, on standard error.
inline constexpr const char* kUsageLine =
    "Usage: q47term [--fullscreen] [--scale whole|fit] [1|2]   (q47term --help tells more)";

// The answer to --help, for standard output, and to --version ("q47term 0.1.0").
std::string help_text();
std::string version_line();
// The warning for arguments that are ignored.
std::string ignored_arguments_line(const std::string& ignored);

}  // namespace q47
