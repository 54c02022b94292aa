// The operator terminal. For now it checks its command line; the window, the serial link and
// the screens join as they are built.
#include <cstdio>

#include "core/args.h"

int main(int argc, char* argv[]) {
  const auto port = q47::port_from_arguments(argc, argv);
  if (!port) {
    std::printf("%s\n", q47::kBadParameter);
    return 1;
  }
  std::printf("q47term: port %d; the terminal's window is not built yet.\n", *port);
  return 0;
}
