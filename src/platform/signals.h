// SIGINT, SIGTERM and SIGHUP ask the terminal to end: the handler only raises a flag, which the
// main loop reads before each pass and then ends as after ESC (same shutdown, configuration
// written, exit status 0). The other threads keep these signals blocked, so a signal never
// interrupts the serial or tick thread. The simulator ends on the same flag.
#pragma once

#include <csignal>

namespace q47 {

// Installs the handlers (without SA_RESTART, so that a wait of the main thread is cut short),
// and ignores SIGXFSZ, so that a write past a file-size limit fails and is reported.
void install_end_signals();
// True once one of the signals has arrived.
bool end_signal_received();

// Blocks the end signals in the calling thread while alive; threads started meanwhile inherit
// the block.
class EndSignalsBlocked {
 public:
  EndSignalsBlocked();
  ~EndSignalsBlocked();
  EndSignalsBlocked(const EndSignalsBlocked&) = delete;
  EndSignalsBlocked& operator=(const EndSignalsBlocked&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace q47
