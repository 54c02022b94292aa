// Who this terminal is, as the servers that publish the machine's state name it: the machine's
// name (`Q47_NAME`, else the host's name), the host's name, and the installation's machine id
// (systemd's /etc/machine-id, made once per installation).
#pragma once

#include <string>

namespace q47 {

// `Q47_NAME` when set and not empty, otherwise the host's name.
std::string machine_name_from_environment();

// The host's name; empty when the system has none.
std::string host_name();

// The first line of /etc/machine-id, or empty where it cannot be read.
std::string installation_id();

}  // namespace q47
