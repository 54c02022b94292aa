// The client rules of core/client_rules.h for a server on an Asio event loop: every accepted
// socket asks the gate for a place, which it holds while it lasts. The server applies the other
// limits itself: request_bytes as its parser's limit on a request's header (or on a line), and
// first_request_time, keep_alive_time, write_time and stream_lag as the deadlines of its reads and
// writes (with beast::tcp_stream, `expires_after` before each). All on the server's thread.
//
// A server uses it so: on accepting a socket, `admit(socket)` (nothing: the socket is closed
// already); then `place->on_give_way(...)` with what closes that connection when a newer one
// needs its place; `place->served()` once a request is accepted whole (with the token, where
// one is needed); `place->start_stream(socket)` before a reply becomes a stream, refusing the
// stream when it returns false; the place's end (its destructor) when the connection ends. The
// gate must outlive its places.
#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <functional>
#include <map>
#include <memory>

#include "core/client_rules.h"

namespace q47 {

class ClientGate {
 public:
  explicit ClientGate(const ClientLimits& limits) : limits_(limits), table_(limits) {}
  ClientGate(const ClientGate&) = delete;
  ClientGate& operator=(const ClientGate&) = delete;

  class Place {
   public:
    Place(ClientGate& gate, ClientId id) : gate_(gate), id_(id) {}
    ~Place();
    Place(const Place&) = delete;
    Place& operator=(const Place&) = delete;

    // Called at most once, when the connection must close for a newer one; it must not end the
    // place itself at once (closing the socket, which ends the connection later, is right).
    void on_give_way(std::function<void()> close) { gate_.closers_[id_] = std::move(close); }
    void served() { gate_.table_.served(id_); }
    // True when the connection may become a stream; its socket's send buffer is then made small,
    // so that a client that stops reading shows at once as a stream whose events do not leave.
    bool start_stream(boost::asio::ip::tcp::socket& socket);

   private:
    ClientGate& gate_;
    const ClientId id_;
  };

  // A place for a socket just accepted, or nothing, the socket closed; a connection that gives
  // way to it is told so.
  std::unique_ptr<Place> admit(boost::asio::ip::tcp::socket& socket);

  std::size_t connections() const { return table_.size(); }

 private:
  const ClientLimits limits_;
  ClientTable table_;
  std::map<ClientId, std::function<void()>> closers_;
};

}  // namespace q47
