#include "core/args.h"

#include <cstdio>

namespace q47 {

std::optional<int> port_from_arguments(int argc, const char* const argv[]) {
  if (argc != 2) return 1;
  int port = 0;
  if (std::sscanf(argv[1], "%d", &port) != 1 || (port != 1 && port != 2)) return std::nullopt;
  return port;
}

}  // namespace q47
