// Writes the commented template of the terminal's settings file, which the package installs as
// /etc/default/q47term (cmake/packaging.cmake runs it at build time).
//
//   q47settings FILE
#include <cstdio>
#include <fstream>
#include <string>

#include "core/settings.h"

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "Usage: q47settings FILE\n");
    return 2;
  }
  const std::string text = q47::settings_template();
  std::ofstream out(argv[1], std::ios::binary);
  out << text;
  out.close();
  if (!out) {
    std::fprintf(stderr, "q47settings: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
