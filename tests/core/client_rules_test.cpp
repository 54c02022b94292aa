/*
 * Drives a ClientTable through short scripts of admissions, first requests served, stream starts
 * and closes, and checks after each admission who got in and who had to give way. A script names
 * connections by number, and the loop translates each number to the id the table handed out, so
 * the scripts don't depend on how ids are chosen. State carries over from step to step within a
 * case, which makes the order of steps part of what is tested. How an address is counted is
 * checked separately, since the caps per address rest on it.
 */
#include "core/client_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace q47 {
namespace {

ClientAddress v4(std::uint8_t last) {
  return client_address(std::vector<std::uint8_t>{10, 0, 0, last});
}

TEST(ClientAddress, CountsIpv4ByAddressAndIpv6ByNetwork) {
  const std::vector<std::uint8_t> mapped{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff, 10, 0, 0, 1};
  const std::vector<std::uint8_t> host_a{0x20, 1, 0xd, 0xb8, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1};
  // Differs from host_a only in the last eight bytes, which don't count. other_net differs in the
  // eighth byte, the last one that does.
  const std::vector<std::uint8_t> host_b{0x20, 1, 0xd, 0xb8, 0, 0, 0, 1, 9, 9, 9, 9, 9, 9, 9, 9};
  const std::vector<std::uint8_t> other_net{0x20, 1, 0xd, 0xb8, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 1};
  // Both are all zero bytes, so they can differ only if the kind of address counts as well as its
  // bytes.
  const std::vector<std::uint8_t> zero4(4, 0), zero6(16, 0);
  EXPECT_EQ(client_address(mapped), v4(1)) << "IPv4-mapped IPv6 is the IPv4 address";
  EXPECT_NE(v4(1), v4(2));
  EXPECT_EQ(client_address(host_a), client_address(host_b)) << "one /64";
  EXPECT_NE(client_address(host_a), client_address(other_net));
  EXPECT_NE(client_address(zero4), client_address(zero6));
}

// Steps on a table with room for 4 connections, 2 from one address, 1 stream from one address.
// Connections are named by the order of their admission, from 1.
struct Step {
  enum Op { kAdmit, kServe, kStream, kClose } op;
  int arg;            // kAdmit: the address's last byte; else the connection's number
  // The defaults fit a step that succeeds and displaces nobody. For kServe and kClose neither
  // value is looked at.
  bool ok = true;     // kAdmit: admitted; kStream: may stream
  int gives_way = 0;  // kAdmit: the connection that gives way to it, 0 for none
};

struct Case {
  const char* name;
  std::vector<Step> steps;
};

TEST(ClientTable, AdmitsGivesWayAndCapsStreams) {
  using S = Step;
  // A refused admission uses up no number: where connection 1 is closed and address 1 comes in
  // again, the newcomer is 3. In the first full case connection 1 is served, so addresses 5, 6 and
  // 7 push out 2, 3 and 4, and address 8 then pushes out 5, the oldest one left that is not
  // served.
  const Case cases[] = {
      {"two per address, both served: a third is refused, others still come in",
       {{S::kAdmit, 1},
        {S::kAdmit, 1},
        {S::kServe, 1},
        {S::kServe, 2},
        {S::kAdmit, 1, false},
        {S::kAdmit, 2}}},
      {"an address at its cap: its own oldest connection not yet served gives way",
       {{S::kAdmit, 2}, {S::kAdmit, 1}, {S::kAdmit, 1}, {S::kAdmit, 1, true, 2}}},
      {"an address's place comes free when one of its connections ends",
       {{S::kAdmit, 1},
        {S::kAdmit, 1},
        {S::kServe, 1},
        {S::kServe, 2},
        {S::kClose, 1},
        {S::kAdmit, 1},
        {S::kServe, 3},
        {S::kAdmit, 1, false}}},
      {"full: the oldest connection not yet served gives way",
       {{S::kAdmit, 1},
        {S::kAdmit, 2},
        {S::kAdmit, 3},
        {S::kAdmit, 4},
        {S::kServe, 1},
        {S::kAdmit, 5, true, 2},
        {S::kAdmit, 6, true, 3},
        {S::kAdmit, 7, true, 4},
        {S::kAdmit, 8, true, 5}}},
      {"full of served connections and streams: a new one is refused",
       {{S::kAdmit, 1},
        {S::kAdmit, 2},
        {S::kAdmit, 3},
        {S::kAdmit, 4},
        {S::kServe, 1},
        {S::kServe, 2},
        {S::kStream, 3},
        {S::kStream, 4},
        {S::kAdmit, 5, false},
        {S::kClose, 4},
        {S::kAdmit, 5}}},
      {"the one that gave way frees its address's place",
       {{S::kAdmit, 1},
        {S::kAdmit, 1},
        {S::kAdmit, 2},
        {S::kAdmit, 3},
        {S::kServe, 3},
        {S::kServe, 4},
        {S::kAdmit, 4, true, 1},
        {S::kServe, 5},
        {S::kAdmit, 1, true, 2}}},
      {"one stream an address; an ended stream frees it; the table's ends are ignored",
       {{S::kAdmit, 1},
        {S::kAdmit, 1},
        {S::kStream, 1},
        {S::kStream, 1},
        {S::kStream, 2, false},
        {S::kClose, 1},
        {S::kClose, 1},
        {S::kStream, 2},
        {S::kAdmit, 2},
        {S::kStream, 3}}},
  };
  for (const Case& c : cases) {
    ClientTable table(
        ClientLimits{.connections = 4, .connections_per_address = 2, .streams_per_address = 1});
    // The 0 at the front is a filler, so that the first admitted connection lands at index 1.
    std::vector<ClientId> ids{0};  // ids[n]: the id of connection n
    for (std::size_t k = 0; k < c.steps.size(); ++k) {
      const Step& step = c.steps[k];
      const std::string where = std::string(c.name) + ", step " + std::to_string(k + 1);
      switch (step.op) {
        case Step::kAdmit: {
          const ClientTable::Admission admission =
              table.admit(v4(static_cast<std::uint8_t>(step.arg)));
          EXPECT_EQ(admission.admitted.has_value(), step.ok) << where;
          const std::optional<ClientId> gives_way =
              step.gives_way ? std::optional(ids[step.gives_way]) : std::nullopt;
          // Checked for refusals too: a refused connection must not cost another one its place.
          EXPECT_EQ(admission.gives_way, gives_way) << where;
          if (admission.admitted) ids.push_back(*admission.admitted);
          break;
        }
        case Step::kServe: table.served(ids[step.arg]); break;
        case Step::kStream: EXPECT_EQ(table.start_stream(ids[step.arg]), step.ok) << where; break;
        // The last case closes connection 1 twice. The second close must change nothing, and
        // connection 2 can then take the address's only stream.
        case Step::kClose: table.close(ids[step.arg]); break;
      }
      // No script closes a connection that gave way, so this holds only if admit() itself takes it
      // out of the table.
      EXPECT_LE(table.size(), 4u) << where;
    }
  }
}

}  // namespace
}  // namespace q47
