// The remote view's HTTP server: Boost.Beast over one Asio event loop on a thread of its own
// (named "q47view"). It serves the live page "/", the current picture "/frame.png", the event
// stream "/events" (Server-Sent Events: the status as JSON whenever the picture changed, at most
// every ViewLimits::event_interval, and at least every status_interval), "/status.json" and the
// fleet page "/fleet" (view_requests.h decides what each request gets).
//
// It only reads what it is handed: the pictures and the machine's state the display loop
// publishes (a PictureSlot, a MachineStateSlot), the
// link's source (the receiver's counters and the serial device's problem, for the link's status
// once a second) and the clock, on which it paces its events and measures its rates (the
// connections' time limits are the operating system's timers). It never sends to
// the controller or changes the terminal's state. The display loop never waits for it: it takes the
// newest picture when it wants one and encodes it here, once per picture; a viewer whose previous
// event has not left yet skips to the newest. Requests live within ViewLimits; a request the parser
// rejects gets 400 and a closed connection.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/machine_state_slot.h"
#include "core/view_access.h"
#include "core/view_picture.h"
#include "core/view_requests.h"
#include "core/view_status.h"

namespace q47 {

struct ViewIdentity {
  std::string version;
  std::string port;  // the serial device, as the status reports it
};

class ViewServer {
 public:
  // Listens on the settings' address and port (port 0: a free one) and starts the thread;
  // nothing, with the reason in `error`, when the address cannot be had. The pictures, the
  // machine's states, the link and the clock must outlive the server.
  static std::unique_ptr<ViewServer> start(const ViewSettings& settings,
                                           const PictureSlot& pictures,
                                           const MachineStateSlot& machines,
                                           const ViewLinkSource& link, const Clock& clock,
                                           ViewIdentity identity, std::string& error,
                                           const ViewLimits& limits = {});
  ~ViewServer();  // stops the thread and closes every connection
  ViewServer(const ViewServer&) = delete;
  ViewServer& operator=(const ViewServer&) = delete;

  std::uint16_t port() const;

  class Impl;

 private:
  explicit ViewServer(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace q47
