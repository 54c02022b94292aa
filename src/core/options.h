// The terminal's presentation options on the command line. Every argument that starts with "--"
// is an option and is taken out before the port argument is read, so "q47term --fullscreen" and
// "q47term --fullscreen 2" both work and the remaining arguments are read as before.
#pragma once

#include <optional>
#include <vector>

namespace q47 {

struct DisplayOptions {
  bool fullscreen = false;  // --fullscreen: borderless full screen on the current display
};

struct SplitArguments {
  DisplayOptions display;
  std::vector<const char*> rest;  // argv[0] and every argument that is not an option
};

// The options and the remaining arguments; nothing when an option is unknown.
std::optional<SplitArguments> split_options(int argc, const char* const argv[]);

}  // namespace q47
