#include "platform/environment.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "common/files.h"
#include "core/settings_file.h"

namespace q47 {

const char* read_setting(SettingName name) { return std::getenv(name.c_str()); }

std::vector<std::string> apply_settings_file() {
  const char* named = read_setting("Q47_CONFIG");
  if (named != nullptr && *named == '\0') return {};
  const std::string path = named != nullptr ? named : std::string(kSettingsFile);
  // A link to the file (as configuration management makes them) is followed; what it leads to
  // must be a regular file, so that a FIFO or a device there cannot hold up the start.
  std::error_code unresolved;
  const std::filesystem::path target = std::filesystem::canonical(path, unresolved);
  const Result<std::string> read =
      read_regular_file(unresolved ? path : target.string(), kSettingsFileLimit + 1);
  if (!read) {
    if (read.error().missing && named == nullptr) return {};
    return {path + ": " + read.error().reason + "; its settings are not used"};
  }
  const std::string& text = *read;
  if (text.size() > kSettingsFileLimit) {
    return {path + ": larger than " + std::to_string(kSettingsFileLimit / 1024) +
            " KiB; its settings are not used"};
  }
  SettingsFile file = parse_settings_file(text, path);
  for (const SettingValue& setting : file.settings) {
    setenv(setting.name.c_str(), setting.value.c_str(), 0);
  }
  return std::move(file.problems);
}

}  // namespace q47
