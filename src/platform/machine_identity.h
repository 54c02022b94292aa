// Where this terminal runs, as the MTConnect documents name it: the host's name, and the
// installation's machine id (systemd's /etc/machine-id, made once per installation).
#pragma once

#include <string>

namespace q47 {

// The host's name; empty when the system has none.
std::string host_name();

// The first line of /etc/machine-id, or empty where it cannot be read.
std::string installation_id();

}  // namespace q47
