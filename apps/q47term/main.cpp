// The operator terminal: the core's program run over this platform's ports. With Q47_STATS=1
// it prints one line about the link on standard error when it ends.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/keyboard.h"
#include "core/terminal.h"
#include "link/receiver.h"
#include "platform/link_report.h"
#include "platform/signals.h"
#include "platform/terminal_app.h"

int main(int argc, char* argv[]) {
  q47::install_end_signals();
  q47::TerminalApp app;
  const int status = q47::run_terminal(argc, argv, app, q47::key_queue());
  const char* stats = std::getenv("Q47_STATS");
  if (app.link_opened() && stats != nullptr && std::strcmp(stats, "1") == 0) {
    const std::string report =
        q47::link_report_line(q47::link_stats(), app.send_counts(), app.line_errors());
    std::fprintf(stderr, "%s\n", report.c_str());
  }
  return status;
}
