/*
 * Carries `Prep` from one run to the next as a raw byte, and turns the file port's results into
 * notices.
 */
#include "core/config_file.h"

#include <array>

#include "core/main_loop.h"
#include "link/panel_state.h"

namespace q47 {

std::optional<FileNotice> LoadCfg(FilePort& files) {
  const auto stored = files.read_first_byte(kConfigFileName);
  if (!stored) return read_notice(kConfigFileName, stored.error());
  // The outer result holds an optional: a successful read without a byte skips the assignment.
  if (const auto byte = *stored) Prep = *byte <= kLastSwitchPosition ? *byte : 0;
  return std::nullopt;
}

FileNotice SaveCfg(FilePort& files) {
  const std::array<u8, 1> bytes = {Prep};
  return write_notice(kConfigFileName, files.write_file(kConfigFileName, bytes));
}

}  // namespace q47
