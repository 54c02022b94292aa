// File access for the configuration and screenshot files, as a port: the real one works in the
// current directory, tests use an in-memory fake. Every failure comes back with its reason, and
// `FileNotice` words it for the user.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "common/result.h"

namespace q47 {

class FilePort {
 public:
  virtual ~FilePort() = default;
  // The first byte of the regular file `name`; nothing when there is no such file or it is
  // empty.
  virtual Result<std::optional<std::uint8_t>> read_first_byte(const char* name) = 0;
  // Replaces the regular file `name` with `bytes` (or creates it) in one step: after a failure
  // the old file is still whole. Anything else at that name is left alone and is a failure.
  virtual Status write_file(const char* name, std::span<const std::uint8_t> bytes) = 0;
};

// What became of a file, in words for the user: "SCR_1F.BMP saved", "SCR_1F.BMP not saved:
// Read-only file system", "Q47CLCD.CFG not read: Is a FIFO".
struct FileNotice {
  std::string text;
  bool failed = false;
};

FileNotice write_notice(const char* name, const Status& written);
FileNotice read_notice(const char* name, const Error& error);

}  // namespace q47
