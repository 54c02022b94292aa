// The settings file (/etc/default/q47term, or the one Q47_CONFIG names): one KEY=VALUE a line,
// where KEY is a setting of core/settings.h; blank lines and lines starting with "#" are
// comments. Blanks around the key and the value are left out, and a value may stand in double or
// single quotes (as a shell or systemd's EnvironmentFile would write it). Any other line is a
// problem, named with the file and its line and then skipped; the rest of the file still counts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace q47 {

struct SettingValue {
  std::string name;
  std::string value;
  bool operator==(const SettingValue&) const = default;
};

struct SettingsFile {
  std::vector<SettingValue> settings;  // in the order of the file; a later line replaces one
  std::vector<std::string> problems;   // "/etc/default/q47term:3: ...; the line is skipped"
};

// The largest settings file that is read.
inline constexpr std::size_t kSettingsFileLimit = 64 * 1024;

// The settings in `text`, read from the file `file_name` (used in the problems).
SettingsFile parse_settings_file(std::string_view text, std::string_view file_name);

// The one notice that tells the user of the problems ("...:3: ...; and 2 more on standard
// error"), empty when there are none.
std::string settings_notice(const std::vector<std::string>& problems);

}  // namespace q47
