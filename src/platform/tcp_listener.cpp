/*
 * Keeps one operation pending on the event loop, either an accept or the pause after a failed one,
 * and each starts the next until one is aborted. listen() must succeed before accept() is called,
 * and the listener must outlive the pending operation, whose callback holds a plain pointer to it.
 */
#include "platform/tcp_listener.h"

#include "common/report.h"

namespace q47 {

namespace net = boost::asio;
using tcp = net::ip::tcp;
using error_code = boost::system::error_code;

TcpListener::TcpListener(net::io_context& loop, std::string what, ClientGate& gate)
    : what_(std::move(what)), gate_(gate), acceptor_(loop), retry_(loop) {}

Status TcpListener::listen(const ListenAddress& where) {
  // An IPv6 address is bracketed to set its colons apart from the port's: ::1 with port 8080 reads
  // [::1]:8080.
  const std::string text =
      (where.address.find(':') != std::string::npos ? "[" + where.address + "]" : where.address) +
      ":" + std::to_string(where.port);
  error_code ec;
  const net::ip::address address = net::ip::make_address(where.address, ec);
  const tcp::endpoint endpoint(address, where.port);
  // Each step runs only while ec is clear, so the first failure skips the rest and its message is
  // returned. The reuse option must be set before bind to count.
  if (!ec) acceptor_.open(endpoint.protocol(), ec);
  if (!ec) acceptor_.set_option(net::socket_base::reuse_address(true), ec);
  if (!ec) acceptor_.bind(endpoint, ec);
  if (!ec) acceptor_.listen(net::socket_base::max_listen_connections, ec);
  if (!ec) port_ = acceptor_.local_endpoint(ec).port();
  if (ec) return Error{"cannot listen on " + text + ": " + ec.message()};
  return Done{};
}

void TcpListener::accept(Handler handler) {
  handler_ = std::move(handler);
  accept_next();
}

void TcpListener::accept_next() {
  acceptor_.async_accept([this](error_code error, tcp::socket socket) {
    if (error == net::error::operation_aborted) return;
    if (error) {
      if (!failure_reported_) report(what_ + " cannot accept: " + error.message());
      failure_reported_ = true;
      retry_.expires_after(std::chrono::milliseconds(100));
      retry_.async_wait([this](error_code wait_error) {
        if (!wait_error) accept_next();
      });
      return;
    }
    failure_reported_ = false;
    if (std::unique_ptr<ClientGate::Place> place = gate_.admit(socket)) {
      socket.set_option(tcp::no_delay(true), error);
      handler_(std::move(socket), std::move(place));
    }
    accept_next();
  });
}

}  // namespace q47
