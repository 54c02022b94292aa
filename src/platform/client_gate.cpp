/*
 * Turns the table's verdict on a peer's address into a held place or a closed socket, and keeps
 * each place's closing callback by client id until the place ends or gives way.
 */
#include "platform/client_gate.h"

namespace q47 {

namespace net = boost::asio;

ClientGate::Place::~Place() {
  gate_.table_.close(id_);
  gate_.closers_.erase(id_);
}

bool ClientGate::Place::start_stream(net::ip::tcp::socket& socket) {
  if (!gate_.table_.start_stream(id_)) return false;
  boost::system::error_code ignored;
  socket.set_option(
      net::socket_base::send_buffer_size(static_cast<int>(gate_.limits_.stream_send_buffer_bytes)),
      ignored);
  return true;
}

std::unique_ptr<ClientGate::Place> ClientGate::admit(net::ip::tcp::socket& socket) {
  boost::system::error_code error;
  const net::ip::address peer = socket.remote_endpoint(error).address();
  ClientTable::Admission admission;
  // A peer whose address can't be read never reaches the table; its admission stays empty, so the
  // socket is closed below.
  if (!error) {
    if (peer.is_v4()) {
      admission = table_.admit(client_address(peer.to_v4().to_bytes()));
    } else {
      admission = table_.admit(client_address(peer.to_v6().to_bytes()));
    }
  }
  if (!admission.admitted) {
    socket.close(error);
    return nullptr;
  }
  if (admission.gives_way) {
    const auto closer = closers_.find(*admission.gives_way);
    if (closer != closers_.end()) {
      // Moved out and erased before the call, so it runs at most once and the map no longer holds
      // it meanwhile.
      const std::function<void()> close = std::move(closer->second);
      closers_.erase(closer);
      close();
    }
  }
  return std::make_unique<Place>(*this, *admission.admitted);
}

}  // namespace q47
