// The configuration file: one byte, the function-switch position `Prep`, in "Q47CLCD.CFG" in
// the current directory. Read once at start, written once at a normal end.
#pragma once

#include <optional>

#include "core/file_port.h"

namespace q47 {

inline constexpr const char* kConfigFileName = "Q47CLCD.CFG";

// Sets `Prep` from the file's first byte. A missing or empty file leaves `Prep` as it is; a
// byte above 4, which no run writes, is not a switch position and gives position 0. A file
// that is there but cannot be read leaves `Prep` as it is and gives the notice to show.
std::optional<FileNotice> LoadCfg(FilePort& files);

// Writes `Prep` as the file's only byte, replacing the old file in one step; the notice says
// whether it was saved.
FileNotice SaveCfg(FilePort& files);

}  // namespace q47
