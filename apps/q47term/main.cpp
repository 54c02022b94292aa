// The operator terminal: the core's program run over this platform's ports. With Q47_STATS=1
// it prints one line about the link on standard error when it ends.
#include <cstdio>
#include <string>

#include "common/report.h"
#include "core/keyboard.h"
#include "core/terminal.h"
#include "link/receiver.h"
#include "platform/environment.h"
#include "platform/link_report.h"
#include "platform/signals.h"
#include "platform/terminal_app.h"

int main(int argc, char* argv[]) {
  q47::set_reporter("q47term", q47::stderr_sink);
  q47::install_end_signals();
  q47::TerminalApp app;
  const int status = q47::run_terminal(argc, argv, app, q47::key_queue());
  if (app.link_opened() && app.stats_on()) {
    const std::string report =
        q47::link_report_line(q47::link_stats(), app.send_counts(), app.line_errors());
    q47::report(report);
  }
  return status;
}
