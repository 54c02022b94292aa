// The file port on the system's files: names relative to the current directory, read and
// replaced by the rules of common/files.h (no symbolic link followed, no FIFO waited on, no
// device written, a replacement renamed over the old file).
#pragma once

#include "core/file_port.h"

namespace q47 {

class StdioFiles : public FilePort {
 public:
  Result<std::optional<std::uint8_t>> read_first_byte(const char* name) override;
  Status write_file(const char* name, std::span<const std::uint8_t> bytes) override;
};

}  // namespace q47
