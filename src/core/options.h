// The terminal's presentation options on the command line. Every argument that starts with "--"
// is an option and is taken out before the port argument is read, so "q47term --fullscreen" and
// "q47term --fullscreen 2" both work and the remaining arguments are read as before.
#pragma once

#include <optional>
#include <vector>

#include "graphics/viewport.h"

namespace q47 {

struct DisplayOptions {
  bool fullscreen = false;  // --fullscreen: borderless full screen on the current display
  // --scale whole or --scale fit; nothing where not given (Q47_SCALE then, else whole).
  std::optional<ScaleMode> scale;
};

struct SplitArguments {
  DisplayOptions display;
  std::vector<const char*> rest;  // argv[0] and every argument that is not an option
};

// The options and the remaining arguments; nothing when an option is unknown or lacks its value.
std::optional<SplitArguments> split_options(int argc, const char* const argv[]);

// "whole" or "fit"; nothing for anything else.
std::optional<ScaleMode> scale_mode_named(const char* name);

}  // namespace q47
