/*
 * Does the counting behind the admission rules and touches no socket: the caller closes the
 * connection that `admit` names. The three containers change together: each connection in the
 * table is counted under its address, and `unproven_` holds the ids that may still be closed for a
 * newcomer. `served` and `start_stream` take an id out of that set, and `close` undoes all the
 * bookkeeping.
 */
#include "core/client_rules.h"

#include <algorithm>

namespace q47 {

ClientAddress client_address(std::span<const std::uint8_t> bytes) {
  ClientAddress key{};
  constexpr std::array<std::uint8_t, 12> kMappedPrefix{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
  if (bytes.size() == 16 && std::equal(kMappedPrefix.begin(), kMappedPrefix.end(), bytes.begin()))
    bytes = bytes.subspan(12);
  if (bytes.size() == 4) {
    std::copy(bytes.begin(), bytes.end(), key.begin());
  } else if (bytes.size() == 16) {
    key[15] = 6;  // apart from every IPv4 key, whose last bytes are zero
    std::copy_n(bytes.begin(), 8, key.begin());
  }
  return key;
}

ClientTable::Admission ClientTable::admit(const ClientAddress& address) {
  Admission admission;
  const auto counts = per_address_.find(address);
  // The address's own limit is tested first, so an address at its limit displaces one of its own
  // connections even when the whole table is full; that closing frees a place under both limits.
  if (counts != per_address_.end() &&
      counts->second.connections >= limits_.connections_per_address) {
    // The address's own oldest unproven connection gives way: a client behind the same address
    // as a flood (a shared NAT, its own stalled browser) still gets in with the token.
    const auto own = std::find_if(unproven_.begin(), unproven_.end(), [&](ClientId id) {
      return connections_.at(id).address == address;
    });
    if (own == unproven_.end()) return admission;
    // The id is copied out before `close`, which erases the set element that `own` points to.
    admission.gives_way = *own;
    close(*admission.gives_way);
  } else if (connections_.size() >= limits_.connections) {
    if (unproven_.empty()) return admission;
    admission.gives_way = *unproven_.begin();
    close(*admission.gives_way);
  }
  // Ids only grow and are not reused, so the set's ascending order is the order of admission, and
  // a late `close` cannot hit a newer connection.
  const ClientId id = next_id_++;
  connections_.emplace(id, Connection{address});
  unproven_.insert(id);
  // Looked up afresh, since `close` above may have erased the entry that `counts` pointed to.
  ++per_address_[address].connections;
  admission.admitted = id;
  return admission;
}

void ClientTable::served(ClientId id) { unproven_.erase(id); }

bool ClientTable::start_stream(ClientId id) {
  const auto found = connections_.find(id);
  if (found == connections_.end()) return false;
  Connection& connection = found->second;
  Counts& counts = per_address_[connection.address];
  // A connection that is already a stream gets true again without being counted twice. A refusal
  // changes nothing, so an unproven connection stays unproven.
  if (!connection.stream) {
    if (counts.streams >= limits_.streams_per_address) return false;
    connection.stream = true;
    ++counts.streams;
  }
  served(id);
  return true;
}

void ClientTable::close(ClientId id) {
  const auto found = connections_.find(id);
  if (found == connections_.end()) return;
  const auto counts = per_address_.find(found->second.address);
  --counts->second.connections;
  if (found->second.stream) --counts->second.streams;
  // Entries with no connections are dropped, so the map grows with the addresses connected now,
  // not with all those ever seen.
  if (counts->second.connections == 0) per_address_.erase(counts);
  unproven_.erase(id);
  connections_.erase(found);
}

}  // namespace q47
