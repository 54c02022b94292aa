#include "core/terminal.h"

#include "core/args.h"
#include "core/options.h"

namespace q47 {

int run_terminal(int argc, const char* const argv[], TerminalPorts& ports, KeyQueue& keys) {
  const auto split = split_options(argc, argv);
  const auto port = split ? port_from_arguments(static_cast<int>(split->rest.size()), split->rest.data())
                          : std::nullopt;
  if (!port) {
    ports.print_line(kBadParameter);
    return 1;
  }

  ports.load_cfg();
  switch (ports.init_graph(split->display)) {
    case GraphStart::kReady:
      break;
    case GraphStart::kNoMemory:
      ports.print_line(kNoMemory);
      return 1;
    case GraphStart::kNoDisplay:
      return 1;
  }
  ports.init_com(*port);
  ports.init_kbd();
  ports.init_scr();

  for (;;) {
    const PassStart start = ports.await_pass();
    const LoopState state = main_loop_pass(ports, keys);
    if (state == LoopState::kEnded || start == PassStart::kEndRequested) break;
  }

  ports.close_kbd();
  ports.close_com();
  ports.close_graph();
  ports.save_cfg();
  return 0;
}

}  // namespace q47
