#include "platform/machine_identity.h"

#include <unistd.h>

#include <array>
#include <cstdlib>
#include <fstream>

#include "platform/environment.h"

namespace q47 {

std::string machine_name_from_environment() {
  const char* name = read_setting("Q47_NAME");
  if (name != nullptr && *name != '\0') return name;
  return host_name();
}

std::string host_name() {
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
