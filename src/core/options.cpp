/*
 * Separates the display options from the other arguments, which keep their order, and gives up on
 * the whole command line at the first option it cannot take.
 */
#include "core/options.h"

#include <cstring>

namespace q47 {

std::optional<SplitArguments> split_options(int argc, const char* const argv[]) {
  SplitArguments split;
  for (int i = 0; i < argc; ++i) {
    const char* arg = argv[i];
    // The program's name stays in `rest` even if it starts with "--".
    if (i == 0 || std::strncmp(arg, "--", 2) != 0) {
      split.rest.push_back(arg);
    } else if (std::strcmp(arg, "--fullscreen") == 0) {
      split.display.fullscreen = true;
    } else if (std::strcmp(arg, "--scale") == 0 && i + 1 < argc) {
      split.display.scale = scale_mode_named(argv[++i]);
      if (!split.display.scale) return std::nullopt;
    } else {
      return std::nullopt;
    }
  }
  return split;
}

std::optional<ScaleMode> scale_mode_named(const char* name) {
  if (name == nullptr) return std::nullopt;
  if (std::strcmp(name, "whole") == 0) return ScaleMode::kWhole;
  if (std::strcmp(name, "fit") == 0) return ScaleMode::kFit;
  return std::nullopt;
}

}  // namespace q47
