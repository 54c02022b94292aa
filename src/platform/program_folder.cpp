/*
 * Resolves the kernel's link to the running executable and keeps its parent folder, falling back
 * to "." on failure.
 */
#include "platform/program_folder.h"

#include <filesystem>
#include <system_error>

namespace q47 {

std::string program_folder() {
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || !executable.has_parent_path()) return ".";
  return executable.parent_path().string();
}

}  // namespace q47
