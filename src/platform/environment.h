// The terminal's settings in its environment. `apply_settings_file` runs once at start, before
// anything reads a setting and before any thread starts: it puts each setting of the settings
// file (Q47_CONFIG, else /etc/default/q47term; core/settings_file.h) that the environment does
// not set into the environment, so that every later `read_setting` sees the file's value
// wherever the program was started from.
#pragma once

#include <string>
#include <vector>

#include "core/settings.h"

namespace q47 {

// The setting's value, or null when it is not set.
const char* read_setting(SettingName name);

// Reads the settings file into the environment and returns the problems found: each malformed
// line ("/etc/default/q47term:3: ...") and a file that could not be read. A missing
// /etc/default/q47term is no problem (nothing is configured); a missing file that Q47_CONFIG
// names is.
std::vector<std::string> apply_settings_file();

}  // namespace q47
