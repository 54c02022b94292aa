/*
 * Asks the system for its host name and machine id, each empty on failure.
 */
#include "platform/machine_identity.h"

#include <unistd.h>

#include <array>
#include <fstream>

namespace q47 {

std::string host_name() {
  // The last byte stays zero, so a truncated name still ends.
  std::array<char, 256> name{};
  if (gethostname(name.data(), name.size() - 1) != 0) return {};
  return name.data();
}

std::string installation_id() {
  std::ifstream file("/etc/machine-id");
  std::string line;
  std::getline(file, line);
  return line.substr(0, 64);
}

}  // namespace q47
