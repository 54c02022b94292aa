#include "core/config_file.h"

#include <array>

#include "core/main_loop.h"
#include "link/panel_state.h"

namespace q47 {

void LoadCfg(FilePort& files) {
  const auto stored = files.read_first_byte(kConfigFileName);
  if (stored) Prep = *stored <= kLastSwitchPosition ? *stored : 0;
}

void SaveCfg(FilePort& files) {
  const std::array<u8, 1> bytes = {Prep};
  files.write_file(kConfigFileName, bytes);
}

}  // namespace q47
