// The remote view's server over real loopback sockets, with short limits: what each request gets,
// the token, the Host and the Origin, other methods, malformed and slow requests, the event
// stream's pace, a stream that falls behind, and the client rules: per address, in all, and who
// gives way. Clients come from several loopback addresses (127.0.0.0/8 is all the machine's own).
// The view's own time (its event pace and rates) is a ManualClock moved by the tests; the
// sockets' time limits are the system's.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/clock.h"
#include "core/view_picture.h"
#include "core/view_status.h"
#include "graphics/vram.h"
#include "platform/view_server.h"
#include "platform/socket_client.h"

namespace q47 {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;
using WallClock = std::chrono::steady_clock;

constexpr const char* kToken = "abcdefghijklmnop";

std::string get(const std::string& target, const std::string& headers = "") {
  return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers +
         "Connection: close\r\n\r\n";
}

std::string status_line(const std::string& reply) { return reply.substr(0, reply.find("\r\n")); }

// The link as the view is handed it: fixed counters (no frame yet), a usable device.
class FixedLink : public ViewLinkSource {
 public:
  LinkStats stats() const override { return {1000, 0, 1, 2, 3}; }
  std::string device_problem() const override { return ""; }
};

class ViewServerTest : public ::testing::Test {
 protected:
  void start(const std::string& token = "", ViewLimits limits = {}) {
    std::string error;
    limits_ = limits;
    server_ = ViewServer::start({"127.0.0.1", 0, true, token}, pictures_, machines_, link_, clock_,
                                {"1.2.3", "/dev/ttyS0"}, error, limits);
    ASSERT_TRUE(server_) << error;
  }
  std::uint16_t port() const { return server_->port(); }
  std::string fetch(const std::string& request, const char* source = "127.0.0.1") {
    Client client(port(), source);
    EXPECT_TRUE(client.connected());
    client.send(request);
    const std::string reply = client.read_all();
    EXPECT_TRUE(client.closed()) << request;
    return reply;
  }
  void publish() { pictures_.publish(memory_, std::nullopt, 3); }
  // Publishes, moves the clock on by an event interval and waits until the view has taken the
  // picture over (it does so once an event interval).
  void publish_and_wait() {
    publish();
    clock_.advance(limits_.event_interval);
    const std::string number = "\"picture\":" + std::to_string(pictures_.generation()) + ",";
    const auto deadline = WallClock::now() + 2s;
    while (fetch(get("/status.json")).find(number) == std::string::npos &&
           WallClock::now() < deadline) {
      std::this_thread::sleep_for(10ms);
    }
  }

  FixedLink link_;
  ManualClock clock_;
  ViewLimits limits_;
  PictureSlot pictures_;
  MachineStateSlot machines_;
  VideoMemory memory_;
  std::unique_ptr<ViewServer> server_;
};

TEST_F(ViewServerTest, ServesEachResource) {
  start();
  EXPECT_EQ(status_line(fetch(get("/frame.png"))),
            "HTTP/1.1 503 Service Unavailable");  // no picture yet
  publish_and_wait();
  struct Case {
    std::string target;
    std::string status, type;
    bool cross_origin;
  };
  const Case cases[] = {
      {"/", "HTTP/1.1 200 OK", "text/html; charset=utf-8", false},
      {"/fleet?t=http://127.0.0.1:1", "HTTP/1.1 200 OK", "text/html; charset=utf-8", false},
      {"/frame.png?g=1", "HTTP/1.1 200 OK", "image/png", false},  // other origins: with a token
      {"/screen.png?g=1", "HTTP/1.1 200 OK", "image/png", false},
      {"/status.json", "HTTP/1.1 200 OK", "application/json", false},
      {"/missing", "HTTP/1.1 404 Not Found", "text/plain", false},
  };
  for (const Case& c : cases) {
    const std::string reply = fetch(get(c.target));
    EXPECT_EQ(status_line(reply), c.status) << c.target;
    EXPECT_NE(reply.find("Content-Type: " + c.type + "\r\n"), std::string::npos) << c.target;
    EXPECT_EQ(reply.find("Access-Control-Allow-Origin: *\r\n") != std::string::npos, c.cross_origin)
        << c.target;
    for (const char* field : {"Server: q47term\r\n", "Cache-Control: no-store\r\n",
                              "X-Content-Type-Options: nosniff\r\n"})
      EXPECT_NE(reply.find(field), std::string::npos) << c.target << " " << field;
  }
  const std::string png = fetch(get("/frame.png"));
  EXPECT_EQ(png.substr(png.find("\r\n\r\n") + 4, 8), "\x89PNG\r\n\x1a\n");
  const std::string screen = fetch(get("/screen.png"));
  EXPECT_LT(screen.size(), png.size()) << "the screen alone is smaller than the band";
  const std::string status = fetch(get("/status.json"));
  EXPECT_NE(status.find("\"status_version\":2,\"version\":\"1.2.3\",\"name\":null,"),
            std::string::npos)
      << status;
  EXPECT_NE(status.find("\"port\":\"/dev/ttyS0\",\"link\":\"no data\""), std::string::npos)
      << status;
  EXPECT_NE(status.find("\"REZIM\":3,\"picture\":1,"), std::string::npos) << status;
  EXPECT_NE(status.find("\"receiver\":{\"bytes_received\":1000,\"frames_accepted\":0,"
                        "\"frames_bad_checksum\":1,"),
            std::string::npos)
      << "the counters of the link it was handed: " << status;
}

TEST_F(ViewServerTest, KeepsTheConnectionForTheNextRequest) {
  start();
  Client client(port());
  client.send(
      "GET /status.json HTTP/1.1\r\nHost: localhost\r\n\r\nGET /missing HTTP/1.1\r\nHost: "
      "localhost\r\n\r\n");
  const std::string replies = client.read_until("404 Not Found", 3000ms);
  EXPECT_EQ(Client::occurrences(replies, "HTTP/1.1 200 OK"), 1) << replies;
  EXPECT_TRUE(client.read_all().find("404") != std::string::npos && client.closed())
      << "an error ends it";
}

TEST_F(ViewServerTest, OnlyGetIsServedWithOrWithoutABody) {
  start();
  const std::string cases[] = {
      "POST /status.json HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n",
      "POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n\r\nhello",
      "POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 200000\r\n\r\n" + std::string(200000, 'a'),
      "POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 99999999999\r\n\r\nhello",
      "POST / HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n",
      "PUT /frame.png HTTP/1.1\r\nHost: x\r\n\r\n",
      "DELETE / HTTP/1.1\r\n\r\n",
      "HEAD / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n",
  };
  for (const std::string& request : cases) {
    const std::string reply = fetch(request);
    EXPECT_EQ(status_line(reply), "HTTP/1.1 405 Method Not Allowed") << request.substr(0, 60);
    EXPECT_NE(reply.find("Allow: GET\r\n"), std::string::npos) << request.substr(0, 60);
  }
}

TEST_F(ViewServerTest, MalformedRequestsGet400AndAClosedConnection) {
  start("", ViewLimits{.clients = {.request_bytes = 1024}});
  const std::string cases[] = {
      "GARBAGE\r\n\r\n",
      "GET / HTTP/1.1\r\nHost x\r\n\r\n",
      "GET / HTTP/7.1\r\n\r\n",
      "GET /\x01 HTTP/1.1\r\n\r\n",
      "GET / HTTP/1.1\r\nHost: \0x\r\n\r\n"s,
      "GET / HTTP/1.1\r\nX-Long: " + std::string(2000, 'a') + "\r\n\r\n",
      "GET / HTTP/1.1\r\nContent-Length: 5\r\n\r\nhello",
      "GET / HTTP/1.1\r\nContent-Length: 99999999999999999999999\r\n\r\n",
      "GET / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n",
  };
  for (const std::string& request : cases) {
    Client client(port());
    client.send(request);
    const std::string reply = client.read_all();
    EXPECT_EQ(status_line(reply), "HTTP/1.1 400 Bad Request") << request.substr(0, 40);
    EXPECT_TRUE(client.closed()) << request.substr(0, 40);
  }
}

TEST_F(ViewServerTest, TheTokenIsRequiredWhereSet) {
  publish();  // before the start: the view takes it over at once
  start(kToken);
  struct Case {
    std::string request;
    std::string status;
  };
  const Case cases[] = {
      {get("/status.json"), "HTTP/1.1 401 Unauthorized"},
      {get("/"), "HTTP/1.1 401 Unauthorized"},
      {get("/frame.png?token=abcdefghijklmnoq"), "HTTP/1.1 401 Unauthorized"},
      {get("/events"), "HTTP/1.1 401 Unauthorized"},
      {get("/status.json?token=abcdefghijklmnop"), "HTTP/1.1 200 OK"},
      {get("/frame.png", "Authorization: Bearer abcdefghijklmnop\r\n"), "HTTP/1.1 200 OK"},
      {get("/frame.png", "Authorization: bearer abcdefghijklmnop\r\n"), "HTTP/1.1 200 OK"},
      {get("/frame.png", "Authorization: BEARER   abcdefghijklmnop \r\n"), "HTTP/1.1 200 OK"},
      {get("/frame.png", "Authorization: Basic abcdefghijklmnop\r\n"), "HTTP/1.1 401 Unauthorized"},
  };
  for (const Case& c : cases) {
    const std::string reply = fetch(c.request);
    EXPECT_EQ(status_line(reply), c.status) << c.request;
    if (c.status != "HTTP/1.1 200 OK") {
      EXPECT_EQ(reply.find("Access-Control-Allow-Origin"), std::string::npos)
          << "no cross-origin without the token";
    }
  }
}

TEST_F(ViewServerTest, ARequestSentSlowlyIsCutOffAtItsTimeLimit) {
  start("", ViewLimits{.clients = {.first_request_time = 300ms}});
  Client slow(port());
  const std::string request = get("/status.json");
  const auto started = WallClock::now();
  std::size_t sent = 0;
  while (sent < request.size() && slow.send(request.substr(sent, 1))) {
    ++sent;
    slow.read_until("", 100ms);
    if (slow.closed()) break;
  }
  EXPECT_TRUE(slow.closed());
  EXPECT_LT(sent, request.size());
  EXPECT_LT(WallClock::now() - started, 2s);
  EXPECT_EQ(slow.read_all(), "") << "no reply to an unfinished request";
}

TEST_F(ViewServerTest, EventsAnnounceNewPicturesAtMostTenASecond) {
  start();
  publish_and_wait();
  Client viewer(port());
  viewer.send("GET /events HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  const std::string first = viewer.read_until("\n\n", 2000ms);
  EXPECT_EQ(status_line(first), "HTTP/1.1 200 OK");
  EXPECT_NE(first.find("Content-Type: text/event-stream\r\n"), std::string::npos);
  EXPECT_NE(first.find("retry: 2000\ndata: {\"status_version\":2,"), std::string::npos) << first;
  EXPECT_NE(first.find("\"picture\":1,"), std::string::npos);
  // A new picture every 5 ms for a second: one event an interval, each with the newest picture
  // of its interval, and none in between.
  std::string stream = first;
  for (int interval = 0; interval < 10; ++interval) {
    for (int i = 0; i < 20; ++i) {
      publish();
      clock_.advance(5ms);
    }
    const std::string newest = "\"picture\":" + std::to_string(pictures_.generation()) + ",";
    stream = viewer.read_until(newest, 2000ms);
    EXPECT_NE(stream.find(newest), std::string::npos) << "the newest picture is announced";
  }
  std::this_thread::sleep_for(200ms);  // time enough for an event too many to arrive
  stream = viewer.read_until("", 1ms);
  EXPECT_EQ(Client::occurrences(stream, "data: "), 1 + 10) << stream;
  // Without new pictures, the status still comes once a status interval, and not before.
  clock_.advance(limits_.status_interval - 5ms);
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(Client::occurrences(viewer.read_until("", 1ms), "data: "), 1 + 10);
  clock_.advance(limits_.event_interval);
  EXPECT_EQ(Client::occurrences(viewer.read_until("data: ", 2000ms, 1 + 10 + 1), "data: "),
            1 + 10 + 1);
}

TEST_F(ViewServerTest, EventsAnnounceTheMachinesStateAsItChanges) {
  start();
  publish_and_wait();
  Client viewer(port());
  viewer.send("GET /events HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  EXPECT_EQ(Client::occurrences(viewer.read_until("\n\n", 2000ms), "data: "), 1);
  MachineStateTracker tracker("bruska-3");
  data3 record{};
  record.ERROD = 5;
  // 2026-12-25T08:00:00Z is 1798185600 s after the epoch.
  machines_.publish(tracker.update(clock_.now(), record, LinkStatus{}), 1798185600s - clock_.now());
  clock_.advance(limits_.event_interval);  // well within the status interval
  const std::string stream = viewer.read_until("\"name\":\"bruska-3\"", 2000ms);
  EXPECT_NE(stream.find("\"time\":\"2026-12-25T08:00:00.100Z\""), std::string::npos) << stream;
  EXPECT_NE(stream.find("\"condition\":{\"level\":\"error\",\"code\":5,"), std::string::npos)
      << "the state's change is announced without a new picture: " << stream;
}

TEST_F(ViewServerTest, AViewerThatDoesNotReadHoldsUpNoOneAndIsClosed) {
  start("", ViewLimits{.clients = {.stream_lag = 300ms, .stream_send_buffer_bytes = 4096},
                       .event_interval = 10ms,
                       .status_interval = 10ms});
  Client stalled(port(), "127.0.0.1", 4096);
  stalled.send("GET /events HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");  // and never reads
  Client viewer(port());
  viewer.send("GET /events HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  viewer.read_until("data: ", 2000ms);
  // While the stalled viewer's event waits at its lag limit, the other one gets each picture,
  // for a while longer than the lag.
  const auto started = WallClock::now();
  for (int picture = 0; picture < 60 || WallClock::now() - started < 1s; ++picture) {
    memory_.plane[0][0] ^= 1;
    publish();
    clock_.advance(10ms);
    const std::string newest = "\"picture\":" + std::to_string(pictures_.generation()) + ",";
    EXPECT_NE(viewer.read_until(newest, 2000ms).find(newest), std::string::npos)
        << "the reading viewer kept getting events";
  }
  EXPECT_EQ(status_line(fetch(get("/status.json"))), "HTTP/1.1 200 OK");
  // Its events could not leave within the stream's lag: the stream was closed. (With the clock
  // standing still, an open stream would send nothing more, and the read would end at its limit.)
  stalled.read_all(3000ms);
  EXPECT_TRUE(stalled.closed());
  EXPECT_FALSE(viewer.closed_now());
}

// Clients that open connections and never finish a request, from one address or from many,
// while the server is nearly or wholly full: a request with the token is still served, and
// exactly the clients the rules name have been closed.
TEST_F(ViewServerTest, ClientsWithoutTheTokenGiveWay) {
  struct Group {
    const char* source;
    std::string left;  // each client in the order they came: 'o' still open, 'x' closed
  };
  struct Case {
    const char* name;
    std::vector<Group> groups;
    const char* token_from = "127.0.0.1";
  };
  const Case cases[] = {
      {"one address: beyond its share its oldest give way", {{"127.0.0.2", "xxxxxxoooo"}}},
      {"the token from a flooded address: that address's oldest gives way",
       {{"127.0.0.2", "xooo"}},
       "127.0.0.2"},
      {"the server full: the oldest unproven gives way to the token",
       {{"127.0.0.2", "xooo"}, {"127.0.0.3", "oooo"}}},
      {"more than full: the oldest give way to newer ones first",
       {{"127.0.0.2", "xxxx"}, {"127.0.0.3", "xooo"}, {"127.0.0.4", "oooo"}}},
  };
  for (const Case& c : cases) {
    start(kToken, ViewLimits{.clients = {.first_request_time = 30s,
                                         .connections = 8,
                                         .connections_per_address = 4}});
    std::vector<std::vector<std::unique_ptr<Client>>> groups;
    for (const Group& group : c.groups) {
      groups.emplace_back();
      for (std::size_t i = 0; i < group.left.size(); ++i) {
        groups.back().push_back(std::make_unique<Client>(port(), group.source));
        groups.back().back()->send("GET / HTTP/1.1\r\nHost: x\r\n");  // and never finishes
      }
    }
    const auto asked = WallClock::now();
    EXPECT_EQ(status_line(fetch(get("/status.json?token="s + kToken), c.token_from)),
              "HTTP/1.1 200 OK")
        << c.name;
    EXPECT_LT(WallClock::now() - asked, 1s) << c.name;
    // The server took the connections in the order they came, before the one with the token.
    for (std::size_t g = 0; g < c.groups.size(); ++g) {
      std::string left;
      for (const auto& client : groups[g]) left += client->closed_now() ? 'x' : 'o';
      EXPECT_EQ(left, c.groups[g].left) << c.name << ", " << c.groups[g].source;
    }
  }
}

TEST_F(ViewServerTest, StreamsPerAddressAreCapped) {
  start(kToken, ViewLimits{.clients = {.streams_per_address = 2}});
  const std::string events =
      "GET /events HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer "s + kToken + "\r\n\r\n";
  struct Case {
    const char* source;
    std::string status;
  };
  const Case cases[] = {
      {"127.0.0.2", "HTTP/1.1 200 OK"},
      {"127.0.0.2", "HTTP/1.1 200 OK"},
      {"127.0.0.2", "HTTP/1.1 429 Too Many Requests"},
      {"127.0.0.3", "HTTP/1.1 200 OK"},
  };
  std::vector<std::unique_ptr<Client>> streams;
  for (const Case& c : cases) {
    streams.push_back(std::make_unique<Client>(port(), c.source));
    streams.back()->send(events);
    EXPECT_EQ(status_line(streams.back()->read_until("\n\n", 2000ms)), c.status) << c.source;
  }
  streams[2]->read_all();
  EXPECT_TRUE(streams[2]->closed()) << "a refused stream is closed";
  EXPECT_EQ(status_line(fetch(get("/status.json?token="s + kToken), "127.0.0.2")),
            "HTTP/1.1 200 OK")
      << "other requests from that address are still served";
}

// DNS rebinding and pages of other origins: without a token only the machine's own names and
// pages read the view, and no reply lets another origin read it; with a token, any may.
TEST_F(ViewServerTest, WithoutATokenOnlyPagesOfTheViewItselfRead) {
  publish();
  struct Case {
    const char* token;
    std::string request;
    std::string status;
    bool cross_origin;
  };
  const std::string with_token = "Authorization: Bearer "s + kToken + "\r\n";
  const Case cases[] = {
      {"", get("/status.json"), "HTTP/1.1 200 OK", false},
      {"", get("/frame.png"), "HTTP/1.1 200 OK", false},
      {"", "GET /status.json HTTP/1.1\r\nHost: localhost:8047\r\n\r\n", "HTTP/1.1 200 OK", false},
      {"", "GET /status.json HTTP/1.1\r\nHost: attacker.example:8047\r\n\r\n",
       "HTTP/1.1 421 Misdirected Request", false},
      {"", "GET /frame.png HTTP/1.1\r\nHost: attacker.example\r\n\r\n",
       "HTTP/1.1 421 Misdirected Request", false},
      {"", "GET /status.json HTTP/1.0\r\n\r\n", "HTTP/1.1 421 Misdirected Request", false},
      {"", get("/status.json", "Origin: http://attacker.example\r\n"), "HTTP/1.1 403 Forbidden",
       false},
      {"", get("/events", "Origin: http://127.0.0.1:1\r\n"), "HTTP/1.1 403 Forbidden", false},
      {"", get("/status.json", "Origin: http://127.0.0.1\r\n"), "HTTP/1.1 200 OK", false},
      {kToken, get("/status.json", with_token), "HTTP/1.1 200 OK", true},
      {kToken, get("/frame.png", with_token + "Origin: http://fleet.hall\r\n"), "HTTP/1.1 200 OK",
       true},
      {kToken, "GET /status.json HTTP/1.1\r\nHost: terminal7.hall\r\n" + with_token + "\r\n",
       "HTTP/1.1 200 OK", true},
      {kToken, "GET / HTTP/1.1\r\nHost: terminal7.hall\r\n" + with_token + "\r\n",
       "HTTP/1.1 200 OK", false},
  };
  for (const char* token : {"", kToken}) {
    start(token);
    for (const Case& c : cases) {
      if (std::string(c.token) != token) continue;
      Client client(port());
      client.send(c.request);
      const std::string reply = client.read_until("\r\n\r\n", 3000ms);
      EXPECT_EQ(status_line(reply), c.status) << c.request;
      EXPECT_EQ(reply.find("Access-Control-Allow-Origin: *\r\n") != std::string::npos,
                c.cross_origin)
          << c.request;
    }
  }
}

TEST_F(ViewServerTest, ConnectionsBeyondTheLimitAreClosedAtOnce) {
  start("", ViewLimits{.clients = {.connections = 4}});
  std::vector<std::unique_ptr<Client>> held;
  for (int i = 0; i < 4; ++i) {
    held.push_back(std::make_unique<Client>(port()));
    held.back()->send("GET /events HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    held.back()->read_until("\n\n", 2000ms);
  }
  Client extra(port());
  extra.send(get("/status.json"));
  EXPECT_EQ(extra.read_all(), "");
  EXPECT_TRUE(extra.closed());
  held.clear();  // the streams end; their places come free
  std::string reply;
  const auto started = WallClock::now();
  while (status_line(reply) != "HTTP/1.1 200 OK" && WallClock::now() - started < 3s)
    reply = fetch(get("/status.json"));
  EXPECT_EQ(status_line(reply), "HTTP/1.1 200 OK");
}

TEST(ViewServerStart, AnAddressInUseIsReported) {
  PictureSlot pictures;
  MachineStateSlot machines;
  FixedLink link;
  ManualClock clock;
  std::string error;
  auto first =
      ViewServer::start({"127.0.0.1", 0, true, ""}, pictures, machines, link, clock, {}, error);
  ASSERT_TRUE(first) << error;
  auto second = ViewServer::start({"127.0.0.1", first->port(), true, ""}, pictures, machines, link,
                                  clock, {}, error);
  EXPECT_FALSE(second);
  EXPECT_NE(error.find("cannot listen on 127.0.0.1:" + std::to_string(first->port())),
            std::string::npos)
      << error;
}

}  // namespace
}  // namespace q47
