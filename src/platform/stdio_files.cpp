#include "platform/stdio_files.h"

#include <variant>

#include "common/files.h"

namespace q47 {

FirstByte StdioFiles::read_first_byte(const char* name) {
  const auto read = read_regular_file(name, 1);
  if (const auto* error = std::get_if<ReadError>(&read)) {
    return {std::nullopt, error->missing ? "" : error->reason};
  }
  const std::string& bytes = std::get<std::string>(read);
  if (bytes.empty()) return {};
  return {static_cast<std::uint8_t>(bytes.front()), ""};
}

WriteResult StdioFiles::write_file(const char* name, std::span<const std::uint8_t> bytes) {
  return {replace_file(name, bytes).value_or("")};
}

}  // namespace q47
