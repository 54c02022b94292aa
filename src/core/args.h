// The terminal's command line: one optional argument, the serial port 1 or 2.
#pragma once

#include <optional>

namespace q47 {

// The port chosen by the arguments (argv[0] is the program name), or nothing for a bad
// parameter. One argument is read as "%d" reads a number; no argument or more than one
// selects port 1.
std::optional<int> port_from_arguments(int argc, const char* const argv[]);

inline constexpr const char* kBadParameter = "\r\nBad parameter ...";

}  // namespace q47
