// The listening side that every server of the terminal shares (the remote view, the MTConnect
// agent, the SHDR adapter): binds a numeric address on an Asio event loop, admits each accepted
// connection at its ClientGate (platform/client_gate.h: the limits in all and per address, the
// unproven giving way), waits a little after a failed accept instead of spinning (out of
// descriptors, say), and reports such a failure once until an accept succeeds again.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "common/result.h"
#include "core/view_access.h"
#include "platform/client_gate.h"

namespace q47 {

class TcpListener {
 public:
  using Socket = boost::asio::ip::tcp::socket;
  // Takes over an admitted connection with its place at the gate.
  using Handler = std::function<void(Socket, std::unique_ptr<ClientGate::Place>)>;

  // `what` names the server in reports ("the MTConnect agent"). The gate must outlive the
  // places it hands out: a server declares it before its event loop, whose end destroys the
  // connections still waiting in it, and the listener after.
  TcpListener(boost::asio::io_context& loop, std::string what, ClientGate& gate);

  // Binds and listens; port 0 takes a free one.
  Status listen(const ListenAddress& address);
  std::uint16_t port() const { return port_; }

  // Accepts for ever (until the loop stops).
  void accept(Handler handler);

 private:
  void accept_next();

  std::string what_;
  ClientGate& gate_;
  boost::asio::ip::tcp::acceptor acceptor_;
  boost::asio::steady_timer retry_;
  std::uint16_t port_ = 0;
  Handler handler_;
  bool failure_reported_ = false;
};

}  // namespace q47
