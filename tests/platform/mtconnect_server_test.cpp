// The MTConnect servers over real loopback sockets: the agent's replies and their header fields,
// keep-alive, other methods and malformed requests, a /sample stream with its parts and
// heartbeats, the SHDR snapshot, changes, PING and the lost link, and the connection limit. The
// streams' time is a ManualClock moved by the tests; the sample period is the server's own.
#include "platform/mtconnect_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "common/clock.h"
#include "core/machine_state.h"
#include "core/machine_state_slot.h"
#include "platform/socket_client.h"

namespace q47 {
namespace {

using namespace std::chrono_literals;

// Starts a server on ports the system picks, sends it hand-written request text through Client,
// and looks for fragments in what comes back. Machine states enter through publish, which runs
// them through the tracker into the slot the server was given at start. Two kinds of time are at
// work: stream heartbeats follow the manual clock, while sampling and the SHDR silence limit run
// in real time. Tests therefore read until a marker appears, or sleep, after they publish.
std::string get(const std::string& target, const std::string& connection = "close") {
  return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: " + connection + "\r\n\r\n";
}

class MtconnectServerTest : public ::testing::Test {
 protected:
  void start(ViewLimits limits = {}, std::chrono::milliseconds shdr_silence = 20s) {
    MtconnectSetup setup;
    setup.shdr_silence = shdr_silence;
    // Port 0 lets the system choose a free port, so runs side by side do not collide; the tests
    // ask agent_port() and shdr_port() for the result.
    setup.agent = ListenAddress{"127.0.0.1", 0, true};
    setup.shdr = ListenAddress{"127.0.0.1", 0, true};
    setup.device = mtc_device("bruska", "seed");
    setup.sender = "host";
    // The same offset is passed again in publish and the two must agree. With the clock's 100 s it
    // puts the wall time at 1798185700 s since the epoch, which the creationTime check relies on.
    setup.wall_minus_mono = std::chrono::seconds(1798185600);
    std::string error;
    server_ = MtconnectServer::start(setup, states_, clock_, error, limits);
    ASSERT_TRUE(server_) << error;
  }
  // The machine on `rezim` with frames arriving, or with the link lost.
  void publish(u8 rezim, bool connected = true) {
    // In these tests 0 shows up as MANUAL, 3 as EDIT and 27 as AUTOMATIC. A lost link leaves REZIM
    // as given and changes the link state alone.
    data3 status{};
    status.REZIM = rezim;
    LinkStatus link;
    link.state = connected ? LinkState::kConnected : LinkState::kNoData;
    states_.publish(tracker_.update(clock_.now(), status, link), std::chrono::seconds(1798185600));
  }
  std::string fetch(const std::string& request) {
    Client client(server_->agent_port());
    // An EXPECT, since gtest's ASSERT macros return without a value and cannot be used in a
    // function that returns a string.
    EXPECT_TRUE(client.connected());
    client.send(request);
    return client.read_all();
  }

  ManualClock clock_{std::chrono::seconds(100)};
  MachineStateSlot states_;
  MachineStateTracker tracker_{"bruska"};
  // Declared last, so destroyed first: the running server still uses the clock and the slot above.
  std::unique_ptr<MtconnectServer> server_;
};

TEST_F(MtconnectServerTest, AgentAnswersWithXmlAndTheReferenceAgentsFields) {
  start();
  publish(27);
  std::this_thread::sleep_for(150ms);  // a few sample periods
  const std::string reply = fetch(get("/current"));
  EXPECT_TRUE(reply.starts_with("HTTP/1.1 200 OK\r\n")) << reply;
  for (const char* field : {"Content-Type: text/xml\r\n", "Cache-Control: no-store, max-age=0\r\n",
                            "Expires: -1\r\n", "Server: q47term\r\n"}) {
    EXPECT_NE(reply.find(field), std::string::npos) << field << "\n" << reply;
  }
  EXPECT_NE(reply.find(">AUTOMATIC</ControllerMode>"), std::string::npos) << reply;
  EXPECT_NE(reply.find("creationTime=\"2026-12-25T"), std::string::npos) << "the clock's date";

  const std::string refused =
      fetch("POST /current HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n");
  EXPECT_TRUE(refused.starts_with("HTTP/1.1 405")) << refused;
  EXPECT_NE(refused.find("Allow: GET\r\n"), std::string::npos) << refused;
  // The Host line has no colon, which makes the request malformed. The refusal still carries an
  // XML error document.
  const std::string malformed = fetch("GET /current HTTP/1.1\r\nHost x\r\n\r\n");
  EXPECT_TRUE(malformed.starts_with("HTTP/1.1 400")) << malformed;
  EXPECT_NE(malformed.find("<MTConnectError"), std::string::npos) << malformed;
  const std::string unknown = fetch(get("/bruska/nothing"));
  EXPECT_TRUE(unknown.starts_with("HTTP/1.1 404")) << unknown;
}

// Host decides who is served: localhost and [::1] pass, whatever port they name, while a foreign
// name or a missing Host gives 421. The method is judged before the host, so the DELETE with a
// foreign name gets 405 and not 421. A GET with a body gives 400.
TEST_F(MtconnectServerTest, OnLoopbackOnlyRequestsForThisPcAreServed) {
  start();
  struct Case {
    const char* request;
    const char* status_line;
  };
  const Case cases[] = {
      {"GET /probe HTTP/1.1\r\nHost: localhost:5000\r\nConnection: close\r\n\r\n",
       "HTTP/1.1 200 OK"},
      {"GET /probe HTTP/1.1\r\nHost: [::1]:5000\r\nConnection: close\r\n\r\n", "HTTP/1.1 200 OK"},
      {"GET /probe HTTP/1.1\r\nHost: attacker.example:5000\r\n\r\n", "HTTP/1.1 421"},
      {"GET /probe HTTP/1.1\r\n\r\n", "HTTP/1.1 421"},
      {"GET /probe HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 3\r\n\r\nabc", "HTTP/1.1 400"},
      {"DELETE /probe HTTP/1.1\r\nHost: attacker.example\r\n\r\n", "HTTP/1.1 405"},
  };
  for (const Case& c : cases) {
    const std::string reply = fetch(c.request);
    EXPECT_TRUE(reply.starts_with(c.status_line)) << c.request << "\n" << reply;
    // The prefix is common to MTConnectDevices and MTConnectError, so one check covers replies and
    // refusals.
    EXPECT_NE(reply.find("<MTConnect"), std::string::npos) << c.request;
  }
}

TEST_F(MtconnectServerTest, StreamsPerAddressAreCapped) {
  ViewLimits limits;
  limits.clients.streams_per_address = 1;
  start(limits);
  Client first(server_->agent_port());
  first.send(get("/sample?interval=100"));
  // Waiting for the first document makes sure this stream is established before the second one
  // asks for a place.
  first.read_until("</MTConnectStreams>", 3000ms);
  const std::string refused = fetch(get("/sample?interval=100"));
  EXPECT_TRUE(refused.starts_with("HTTP/1.1 429")) << refused;
  // The second argument makes the client connect from another loopback address, which has its own
  // count.
  Client other(server_->agent_port(), "127.0.0.2");
  other.send(get("/sample?interval=100"));
  EXPECT_NE(other.read_until("</MTConnectStreams>", 3000ms).find("HTTP/1.1 200 OK"),
            std::string::npos)
      << "another address may stream";
  // Refusing the second stream must not cost the first one its connection.
  EXPECT_FALSE(first.closed());
}

TEST_F(MtconnectServerTest, KeepAliveServesRequestsOneAfterAnother) {
  start();
  Client client(server_->agent_port());
  for (int i = 1; i <= 3; ++i) {
    client.send(get("/probe", "keep-alive"));
    // The client keeps what it has read, so pass i waits for the i-th document: the first pass for
    // one, the third for three.
    client.read_until("</MTConnectDevices>", 3000ms, i);
    EXPECT_FALSE(client.closed()) << i;
  }
  // The connection stays open after the last reply, so the read is bounded by time.
  EXPECT_EQ(Client::occurrences(client.read_all(100ms), "HTTP/1.1 200 OK"), 3);
}

TEST_F(MtconnectServerTest, StreamSendsPartsAsItemsChangeAndHeartbeatsMeanwhile) {
  start();
  publish(0);
  Client client(server_->agent_port());
  client.send(get("/sample?interval=0&heartbeat=1000&from=1"));
  std::string text = client.read_until("</MTConnectStreams>", 3000ms);
  EXPECT_NE(text.find("Content-Type: multipart/mixed;boundary="), std::string::npos) << text;
  EXPECT_NE(text.find("Transfer-Encoding: chunked\r\n"), std::string::npos) << text;
  text = client.read_until(">MANUAL</ControllerMode>", 3000ms);
  ASSERT_NE(text.find(">MANUAL</ControllerMode>"), std::string::npos) << text;

  publish(27);
  text = client.read_until(">AUTOMATIC</ControllerMode>", 3000ms);
  ASSERT_NE(text.find(">AUTOMATIC</ControllerMode>"), std::string::npos) << text;
  // Counts the parts so far. Nothing is published from here on, so the one part that follows the
  // clock's 1000 ms step, the heartbeat asked for, is not a change.
  const int parts = Client::occurrences(text, "Content-length: ");
  clock_.advance(1000ms);
  text = client.read_until("Content-length: ", 3000ms, parts + 1);
  EXPECT_EQ(Client::occurrences(text, "Content-length: "), parts + 1) << "a heartbeat";
  EXPECT_FALSE(client.closed());
}

TEST_F(MtconnectServerTest, ShdrSendsTheStateThenChangesAndAnswersPing) {
  start();
  publish(3);
  // Gives the sampler time to take the EDIT state before the agent connects, so that it belongs to
  // the snapshot.
  std::this_thread::sleep_for(150ms);
  Client agent(server_->shdr_port());
  std::string text = agent.read_until("|comms|", 3000ms);
  EXPECT_NE(text.find("|avail|AVAILABLE|"), std::string::npos) << text;
  EXPECT_NE(text.find("|mode|EDIT|"), std::string::npos) << text;
  agent.send("* PING\n");
  text = agent.read_until("* PONG 10000\n", 3000ms);
  EXPECT_NE(text.find("* PONG 10000\n"), std::string::npos) << text;

  publish(27);
  text = agent.read_until("|mode|AUTOMATIC", 3000ms);
  EXPECT_NE(text.find("|mode|AUTOMATIC"), std::string::npos) << text;
  // The mode stays at 27, so what changes comes from the link alone: avail turns UNAVAILABLE and
  // comms reports a fault with NO_DATA.
  publish(27, false);
  text = agent.read_until("|avail|UNAVAILABLE", 3000ms);
  EXPECT_NE(text.find("|avail|UNAVAILABLE"), std::string::npos) << "the adapter says it itself";
  EXPECT_NE(text.find("|comms|FAULT|NO_DATA|"), std::string::npos) << text;
}

// An agent that pings is kept; one that falls silent (its gateway lost its power, say, and the
// connection still looks open) is closed after the silence time, and its place comes free.
TEST_F(MtconnectServerTest, ShdrClosesAnAgentThatFellSilent) {
  start({}, 400ms);
  Client silent(server_->shdr_port());
  Client pinging(server_->shdr_port());
  silent.read_until("|comms|", 3000ms);
  pinging.read_until("|comms|", 3000ms);
  // Eight rounds of at least 100 ms make 800 ms, twice the silence limit, while the gap between
  // two pings stays well below 400 ms. Reading up to the (i + 1)-th PONG keeps the rounds in step
  // with the server.
  for (int i = 0; i < 8; ++i) {
    pinging.send("* PING\n");
    pinging.read_until("* PONG 10000\n", 3000ms, i + 1);
    std::this_thread::sleep_for(100ms);
  }
  silent.read_all(1000ms);
  EXPECT_TRUE(silent.closed());
  EXPECT_FALSE(pinging.closed());
}

TEST_F(MtconnectServerTest, ConnectionsBeyondTheLimitAreClosedAtOnce) {
  ViewLimits limits;
  limits.clients.connections = 1;
  start(limits);
  Client first(server_->shdr_port());
  // The snapshot shows that the first connection holds the only place before the second one tries.
  first.read_until("|comms|", 3000ms);
  Client second(server_->shdr_port());
  second.read_all(1000ms);
  EXPECT_TRUE(second.closed());
  EXPECT_FALSE(first.closed());
  // The adapter's connections, which never give way, take none of the agent's places.
  EXPECT_TRUE(fetch(get("/current")).starts_with("HTTP/1.1 200 OK\r\n"));
}

}  // namespace
}  // namespace q47
