// The listening side that every server of the terminal shares (the remote view, the MTConnect
// agent, the SHDR adapter): binds a numeric address on an Asio event loop, accepts connections
// while fewer than the limit are open and closes the others as they arrive, waits a little after
// a failed accept instead of spinning (out of descriptors, say), and reports such a failure once
// until an accept succeeds again. Who may stay connected is decided here, in one place.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "common/result.h"
#include "core/view_access.h"

namespace q47 {

// Held by a connection for as long as it is open; it counts the connection in its listener's
// limit. Outlives the listener safely.
class ConnectionTicket {
 public:
  explicit ConnectionTicket(std::shared_ptr<std::size_t> open) : open_(std::move(open)) {
    ++*open_;
  }
  ~ConnectionTicket() { --*open_; }
  ConnectionTicket(const ConnectionTicket&) = delete;
  ConnectionTicket& operator=(const ConnectionTicket&) = delete;

 private:
  std::shared_ptr<std::size_t> open_;
};

class TcpListener {
 public:
  using Socket = boost::asio::ip::tcp::socket;
  // Takes over an accepted connection, with its ticket.
  using Handler = std::function<void(Socket, std::unique_ptr<ConnectionTicket>)>;

  // `what` names the server in reports ("the MTConnect agent").
  TcpListener(boost::asio::io_context& loop, std::string what);

  // Binds and listens; port 0 takes a free one.
  Status listen(const ListenAddress& address);
  std::uint16_t port() const { return port_; }

  // Accepts for ever (until the loop stops), at most `limit` connections open at once.
  void accept(std::size_t limit, Handler handler);

 private:
  void accept_next();

  std::string what_;
  boost::asio::ip::tcp::acceptor acceptor_;
  boost::asio::steady_timer retry_;
  std::uint16_t port_ = 0;
  std::size_t limit_ = 0;
  Handler handler_;
  std::shared_ptr<std::size_t> open_ = std::make_shared<std::size_t>(0);
  bool failure_reported_ = false;
};

}  // namespace q47
