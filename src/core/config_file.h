// The configuration file: one byte, the function-switch position `Prep`, in "Q47CLCD.CFG" in
// the current directory. Read once at start, written once at a normal end.
#pragma once

#include "core/file_port.h"

namespace q47 {

inline constexpr const char* kConfigFileName = "Q47CLCD.CFG";

// Sets `Prep` from the file's first byte. A missing or empty file leaves `Prep` as it is; a
// byte above 4, which no run writes, is not a switch position and gives position 0.
void LoadCfg(FilePort& files);

// Writes `Prep` as the file's only byte; a file that cannot be created is silently skipped.
void SaveCfg(FilePort& files);

}  // namespace q47
