// Plain file access for the configuration and screenshot files, as a port: the real one works
// in the current directory, tests use an in-memory fake.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace q47 {

class FilePort {
 public:
  virtual ~FilePort() = default;
  // The first byte of the file; nothing when it cannot be opened for reading or is empty.
  virtual std::optional<std::uint8_t> read_first_byte(const char* name) = 0;
  // Creates the file (or empties an existing one) and writes the bytes. When the file cannot be
  // created nothing is written; errors are not reported.
  virtual void write_file(const char* name, std::span<const std::uint8_t> bytes) = 0;
};

}  // namespace q47
