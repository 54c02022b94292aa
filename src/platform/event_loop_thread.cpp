/*
 * Runs an event loop on its own named thread until the loop is stopped, runs out of work or
 * throws.
 */
#include "platform/event_loop_thread.h"

#include <pthread.h>

#include <exception>
#include <utility>

#include "common/report.h"
#include "platform/signals.h"

namespace q47 {

void EventLoopThread::start(boost::asio::io_context& ioc, std::string what, const char* name) {
  ioc_ = &ioc;
  // A new thread inherits its creator's signal mask, so the block must stand before the thread is
  // made.
  const EndSignalsBlocked blocked;
  thread_ = std::thread([&ioc, what = std::move(what)] {
    try {
      ioc.run();
    } catch (const std::exception& failure) {
      report(what + " stopped: " + failure.what());
    }
  });
  pthread_setname_np(thread_.native_handle(), name);
}

EventLoopThread::~EventLoopThread() {
  // Without the stop, the join would wait as long as the loop has work.
  if (ioc_ != nullptr) ioc_->stop();
  if (thread_.joinable()) thread_.join();
}

}  // namespace q47
