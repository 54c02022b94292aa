// A server's Asio event loop on a thread of its own, with a name of its own, which never takes
// the end signals (like the link's threads). A failure that escapes the loop is reported as "<what>
// stopped: <reason>". Its end stops the loop and waits for the thread; the loop's own end, which
// destroys what still waits in it, comes after.
#pragma once

#include <boost/asio/io_context.hpp>
#include <string>
#include <thread>

namespace q47 {

class EventLoopThread {
 public:
  EventLoopThread() = default;
  ~EventLoopThread();
  EventLoopThread(const EventLoopThread&) = delete;
  EventLoopThread& operator=(const EventLoopThread&) = delete;

  // `name`: at most 15 characters, the kernel's limit.
  void start(boost::asio::io_context& ioc, std::string what, const char* name);

 private:
  boost::asio::io_context* ioc_ = nullptr;
  std::thread thread_;
};

}  // namespace q47
