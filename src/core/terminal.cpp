/*
 * Runs the program from its arguments to its exit status, with all outside effects going through
 * the ports. Arguments that ask only for output, or are wrong, return before anything is started.
 */
#include "core/terminal.h"

#include "core/args.h"

namespace q47 {

int run_terminal(int argc, const char* const argv[], TerminalPorts& ports, KeyQueue& keys) {
  const CommandLine command = read_command_line(argc, argv);
  switch (command.action) {
    case CommandLine::Action::kHelp: ports.print_line(help_text().c_str()); return 0;
    case CommandLine::Action::kVersion: ports.print_line(version_line().c_str()); return 0;
    case CommandLine::Action::kBadParameter:
      ports.print_line(kBadParameter);
      ports.print_error_line(kUsageLine);
      return 1;
    case CommandLine::Action::kMtconnectDevices:
      return ports.print_mtconnect_devices(command.machine_names);
    case CommandLine::Action::kRun: break;
  }
  if (!command.ignored.empty())
    ports.print_error_line(ignored_arguments_line(command.ignored).c_str());

  ports.load_settings();
  ports.load_cfg();
  // A failed start returns before the link and the keyboard are set up, so none of the closing
  // calls run and the configuration is not stored.
  switch (ports.init_graph(command.display)) {
    case GraphStart::kReady: break;
    case GraphStart::kNoMemory: ports.print_line(kNoMemory); return 1;
    case GraphStart::kNoDisplay: return 1;
  }
  ports.init_com(command.port);
  ports.init_kbd();
  ports.init_scr();

  for (;;) {
    const PassStart start = ports.await_pass();
    const LoopState state = main_loop_pass(ports, keys);
    // The end request is looked at only after the pass, so input taken in while waiting is still
    // handled.
    if (state == LoopState::kEnded || start == PassStart::kEndRequested) break;
  }

  ports.close_kbd();
  ports.close_com();
  ports.close_graph();
  ports.save_cfg();
  return 0;
}

}  // namespace q47
