// The machine's name, as the terminal shows it to those who watch it from elsewhere and in its
// window's title: the setting `Q47_NAME`, or the host name when that is unset or empty. It is
// read once, at the start, after the settings file.
#pragma once

#include <string>

namespace q47 {

struct MachineName {
  std::string name;
  bool configured = false;  // from Q47_NAME rather than the host name
};

MachineName machine_name_from_settings();

}  // namespace q47
