#include "platform/stdio_files.h"

#include <cstdio>

namespace q47 {

std::optional<std::uint8_t> StdioFiles::read_first_byte(const char* name) {
  std::FILE* file = std::fopen(name, "rb");
  if (file == nullptr) return std::nullopt;
  const int byte = std::fgetc(file);
  std::fclose(file);
  if (byte == EOF) return std::nullopt;
  return static_cast<std::uint8_t>(byte);
}

void StdioFiles::write_file(const char* name, std::span<const std::uint8_t> bytes) {
  std::FILE* file = std::fopen(name, "wb");
  if (file == nullptr) return;
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

}  // namespace q47
