#include "core/options.h"

#include <cstring>

namespace q47 {

std::optional<SplitArguments> split_options(int argc, const char* const argv[]) {
  SplitArguments split;
  for (int i = 0; i < argc; ++i) {
    const char* arg = argv[i];
    if (i == 0 || std::strncmp(arg, "--", 2) != 0) {
      split.rest.push_back(arg);
    } else if (std::strcmp(arg, "--fullscreen") == 0) {
      split.display.fullscreen = true;
    } else {
      return std::nullopt;
    }
  }
  return split;
}

}  // namespace q47
