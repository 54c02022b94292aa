/*
 * Maps the file port onto the common file helpers, keeping a missing file apart from a failed
 * read.
 */
#include "platform/stdio_files.h"

#include "common/files.h"

namespace q47 {

Result<std::optional<std::uint8_t>> StdioFiles::read_first_byte(const char* name) {
  const auto read = read_regular_file(name, 1);
  if (!read) {
    if (read.error().missing) return std::optional<std::uint8_t>();
    return read.error();
  }
  // An empty file gives the same empty optional as a missing one.
  if (read->empty()) return std::optional<std::uint8_t>();
  return std::optional<std::uint8_t>(static_cast<std::uint8_t>(read->front()));
}

Status StdioFiles::write_file(const char* name, std::span<const std::uint8_t> bytes) {
  return replace_file(name, bytes);
}

}  // namespace q47
