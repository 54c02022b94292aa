#include "platform/signals.h"

#include <pthread.h>

#include <atomic>

namespace q47 {

namespace {

std::atomic<bool> end_requested{false};
static_assert(std::atomic<bool>::is_always_lock_free);

constexpr int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP};

void on_end_signal(int) { end_requested.store(true); }

sigset_t end_signal_set() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal_number : kEndSignals) sigaddset(&set, signal_number);
  return set;
}

}  // namespace

void install_end_signals() {
  struct sigaction action {};
  action.sa_handler = on_end_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  for (int signal_number : kEndSignals) sigaction(signal_number, &action, nullptr);
  // A file that would grow past its size limit then fails to write (EFBIG), which is reported,
  // instead of ending the program.
  signal(SIGXFSZ, SIG_IGN);
}

bool end_signal_received() { return end_requested.load(); }

EndSignalsBlocked::EndSignalsBlocked() {
  const sigset_t set = end_signal_set();
  pthread_sigmask(SIG_BLOCK, &set, &previous_);
}

EndSignalsBlocked::~EndSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

}  // namespace q47
