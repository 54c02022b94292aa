// The rules every server of the terminal holds its TCP clients to, whatever it serves: how many
// connections it keeps in all and from one address, how long a client may take to send its
// request, and how far a stream's client may fall behind. `ClientTable` decides which connection
// is admitted, which one gives way to it and which may stream; the servers apply the times
// (platform/client_gate.h). docs/view.md lists the values.
//
// A connection has been served once one of its requests was accepted whole (with the token,
// where one is needed). Until then it is unproven: when the server is full, the oldest unproven
// connection is closed for a new one (of the same address, when that address has all its
// connections), so clients that open connections and never finish a request cannot keep one
// that shows the token out.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>

namespace q47 {

struct ClientLimits {
  std::size_t request_bytes = 8192;                    // a request's line and headers together
  std::chrono::milliseconds first_request_time{2000};  // for the first request to arrive whole,
                                                       // from the connection's acceptance
  std::chrono::milliseconds keep_alive_time{5000};     // for each later one, from the last reply
  std::chrono::milliseconds write_time{10000};         // for one reply to leave
  std::chrono::milliseconds stream_lag{2000};          // for one event of a stream to leave
  std::size_t stream_send_buffer_bytes = 8192;         // the kernel's buffer for a stream
  std::size_t connections = 256;                       // in all
  std::size_t connections_per_address = 32;
  std::size_t streams_per_address = 8;
};

// What the limits count by: an IPv4 address (also when written as IPv4-mapped IPv6), or the /64
// network of an IPv6 address, which one host usually has whole.
using ClientAddress = std::array<std::uint8_t, 16>;

// The key of a peer's address given as its 4 (IPv4) or 16 (IPv6) bytes in network order.
ClientAddress client_address(std::span<const std::uint8_t> bytes);

using ClientId = std::uint64_t;

class ClientTable {
 public:
  explicit ClientTable(const ClientLimits& limits) : limits_(limits) {}

  struct Admission {
    std::optional<ClientId> admitted;   // nothing: refused, to be closed at once
    std::optional<ClientId> gives_way;  // the connection to close for it, already out of the table
  };
  // A new connection from `address`. When its address has all its connections, the oldest
  // unproven one of them gives way to it; when the table is full, the oldest unproven connection
  // of any address does. Without one to give way, it is refused.
  Admission admit(const ClientAddress& address);
  // One of its requests was accepted whole: it no longer gives way.
  void served(ClientId id);
  // True when the connection may become a stream (served, too): its address has fewer than
  // streams_per_address streams.
  bool start_stream(ClientId id);
  // The connection has ended; an id no longer in the table is ignored.
  void close(ClientId id);

  std::size_t size() const { return connections_.size(); }

 private:
  struct Connection {
    ClientAddress address;
    bool stream = false;
  };
  struct Counts {
    std::size_t connections = 0;
    std::size_t streams = 0;
  };

  const ClientLimits limits_;
  ClientId next_id_ = 1;
  std::map<ClientId, Connection> connections_;
  std::set<ClientId> unproven_;  // in order of admission
  std::map<ClientAddress, Counts> per_address_;
};

}  // namespace q47
