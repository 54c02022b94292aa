// Writes the commented template of the terminal's settings file, which the package installs as
// /etc/default/q47term (cmake/packaging.cmake runs it at build time).
//
//   q47settings FILE
#include <fstream>
#include <string>

#include "common/report.h"
#include "core/settings.h"

int main(int argc, char* argv[]) {
  q47::set_reporter("q47settings", q47::stderr_sink);
  if (argc != 2) {
    q47::report("Usage: q47settings FILE");
    return 2;
  }
  const std::string text = q47::settings_template();
  std::ofstream out(argv[1], std::ios::binary);
  out << text;
  out.close();
  if (!out) {
    q47::report(std::string("cannot write ") + argv[1]);
    return 1;
  }
  return 0;
}
