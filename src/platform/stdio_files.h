// The file port on the C library: files opened by name, relative to the current directory,
// in byte mode.
#pragma once

#include "core/file_port.h"

namespace q47 {

class StdioFiles : public FilePort {
 public:
  std::optional<std::uint8_t> read_first_byte(const char* name) override;
  void write_file(const char* name, std::span<const std::uint8_t> bytes) override;
};

}  // namespace q47
