#include "platform/view_server.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <array>
#include <cstdio>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "common/result.h"
#include "core/view_status.h"
#include "core/link_status.h"
#include "platform/http_connection.h"
#include "platform/event_loop_thread.h"
#include "platform/tcp_listener.h"
#include "platform/view_http.h"

namespace q47 {

extern const std::string_view kViewPage;   // share/view.html
extern const std::string_view kFleetPage;  // share/fleet.html

namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;
using beast::error_code;

// The fields of every reply's header, the event stream's included: the status (with Beast's
// reason phrase), the type, what other origins may read, and what the status asks for.
void set_header(http::response_header<>& header, http::status status, std::string_view type,
                bool cross_origin) {
  header.version(11);
  header.result(status);
  header.set(http::field::server, "q47term");
  header.set(http::field::content_type, beast::string_view(type.data(), type.size()));
  header.set(http::field::cache_control, "no-store");
  header.set("X-Content-Type-Options", "nosniff");
  if (cross_origin) header.set(http::field::access_control_allow_origin, "*");
  switch (status) {
    case http::status::unauthorized: header.set(http::field::www_authenticate, "Bearer"); break;
    case http::status::method_not_allowed: header.set(http::field::allow, "GET"); break;
    case http::status::service_unavailable: header.set(http::field::retry_after, "1"); break;
    default: break;
  }
}

}  // namespace

class ViewConnection;

class ViewServer::Impl {
 public:
  Impl(const ViewSettings& settings, const PictureSlot& pictures, const MachineStateSlot& machines,
       const ViewLinkSource& link, const Clock& clock, ViewIdentity identity,
       const ViewLimits& limits)
      : settings_(settings),
        pictures_(pictures),
        machines_(machines),
        link_source_(link),
        clock_(clock),
        identity_(std::move(identity)),
        limits_(limits),
        link_monitor_(identity_.port, clock_.now()) {}

  Status listen();
  void start_thread();
  std::uint16_t port() const { return listener_.port(); }

  // For the connections, on the server's thread.
  const ViewSettings& settings() const { return settings_; }
  const ViewLimits& limits() const { return limits_; }
  std::shared_ptr<const std::string> current_png(ViewPart part);
  std::string status_now();
  void add_stream(const std::shared_ptr<ViewConnection>& connection) {
    streams_.push_back(connection);
  }
  // What the latest status tells: a stream sends an event when either changed.
  std::pair<std::uint64_t, std::uint64_t> generations() const {
    return {picture_.generation, machine_.generation};
  }
  MonoTime now() const { return clock_.now(); }

 private:
  void tick();
  void wait_for_tick();
  void refresh_sources();

  const ViewSettings settings_;
  const PictureSlot& pictures_;
  const MachineStateSlot& machines_;
  const ViewLinkSource& link_source_;
  const Clock& clock_;
  const ViewIdentity identity_;
  const ViewLimits limits_;

  // Server thread only. Declared before the event loop, whose end destroys the connections
  // still waiting in it, and they give their places back here.
  ClientGate gate_{limits_.clients};
  std::vector<std::weak_ptr<ViewConnection>> streams_;
  ViewPicture picture_;
  MachineStateSnapshot machine_;
  struct Encoded {
    std::shared_ptr<const std::string> png;
    std::uint64_t generation = 0;
  };
  std::array<Encoded, 2> pngs_;  // by ViewPart
  LinkMonitor link_monitor_;
  LinkStatus link_;  // the monitor's latest, once a period
  RateMeter picture_rate_;

  net::io_context ioc_{1};
  TcpListener listener_{ioc_, "the view", gate_};
  net::steady_timer tick_timer_{ioc_};
  MonoTime next_tick_{};  // on the clock
  EventLoopThread thread_;
};

// One client connection: requests one after another (keep-alive), or, after a request for
// "/events", the event stream until the client leaves or an event cannot leave in time.
class ViewConnection : public HttpConnection<ViewConnection> {
 public:
  ViewConnection(tcp::socket socket, std::unique_ptr<ClientGate::Place> place,
                 ViewServer::Impl& server)
      : HttpConnection(std::move(socket), std::move(place), server.limits().clients),
        server_(server) {}

  using Generations = std::pair<std::uint64_t, std::uint64_t>;  // of the picture, of the state
  // A stream's chance to send an event: when the picture or the machine's state changed since
  // its last one, or the last one is status_interval old, and the one before has left.
  void offer_event(Generations shown, const std::string& status, MonoTime now);

 private:
  friend HttpConnection;

  // A reply's status, type and body.
  struct Content {
    http::status status;
    std::string_view type;
    std::string body;
  };

  void on_request(error_code error);
  void answer(const ViewReply& reply, bool keep_alive);
  Content content_of(const ViewReply& reply) const;
  void start_stream();
  void send_event(std::string text, Generations shown, MonoTime now);

  http::response<http::empty_body> stream_header_;
  ViewServer::Impl& server_;
  // The event stream.
  bool writing_ = false;
  Generations sent_{};
  MonoTime last_event_{};
  std::string event_;
};

// ---- the connection

void ViewConnection::on_request(error_code error) {
  if (error) {
    if (request_malformed(error)) answer({400, std::nullopt, false}, false);
    return;
  }
  const ViewReply reply = reply_to(*parser_, server_.settings().token);
  if (reply.status == 200) place_->served();
  answer(reply, parser_->get().keep_alive());
}

// The one place a reply is made, from what the router decided. Only a 200 keeps the connection.
void ViewConnection::answer(const ViewReply& reply, bool keep_alive) {
  if (reply.resource == ViewResource::kEvents && !place_->start_stream(stream_.socket())) {
    answer({429, std::nullopt, false}, false);  // the client's address has all its streams
    return;
  }
  Content content = content_of(reply);
  if (reply.resource == ViewResource::kEvents) {
    set_header(stream_header_, content.status, content.type, reply.cross_origin);
    start_stream();
    return;
  }
  response_ = {};
  set_header(response_, content.status, content.type, reply.cross_origin);
  response_.body() = std::move(content.body);
  send(keep_alive && content.status == http::status::ok);
}

ViewConnection::Content ViewConnection::content_of(const ViewReply& reply) const {
  constexpr std::string_view kHtml = "text/html; charset=utf-8";
  const auto status = static_cast<http::status>(reply.status);
  if (!reply.resource) {
    const beast::string_view reason = http::obsolete_reason(status);
    return {status, "text/plain", std::string(reason.data(), reason.size()) + "\n"};
  }
  switch (*reply.resource) {
    case ViewResource::kPage: return {status, kHtml, std::string(kViewPage)};
    case ViewResource::kFleet: return {status, kHtml, std::string(kFleetPage)};
    case ViewResource::kStatus: return {status, "application/json", server_.status_now() + "\n"};
    case ViewResource::kFrame:
    case ViewResource::kScreen: {
      const ViewPart part =
          *reply.resource == ViewResource::kFrame ? ViewPart::kBand : ViewPart::kScreen;
      if (const auto png = server_.current_png(part)) return {status, "image/png", *png};
      return {http::status::service_unavailable, "text/plain", "No picture yet\n"};
    }
    case ViewResource::kEvents: return {status, "text/event-stream", {}};
  }
  return {http::status::internal_server_error, "text/plain", {}};
}

void ViewConnection::start_stream() {
  stream_header_.keep_alive(false);  // the stream ends with the connection
  writing_ = true;
  stream_.expires_after(server_.limits().clients.stream_lag);
  http::async_write(stream_, stream_header_,
                    [self = shared_from_this()](error_code error, std::size_t) {
                      self->writing_ = false;
                      if (error) return;
                      self->server_.add_stream(self);
                      self->watch_stream_end();
                      self->send_event("retry: 2000\ndata: " + self->server_.status_now() + "\n\n",
                                       self->server_.generations(), self->server_.now());
                    });
}

void ViewConnection::offer_event(Generations shown, const std::string& status, MonoTime now) {
  if (writing_ || ended_) return;
  if (shown == sent_ && now - last_event_ < server_.limits().status_interval) return;
  send_event("data: " + status + "\n\n", shown, now);
}

void ViewConnection::send_event(std::string text, Generations shown, MonoTime now) {
  event_ = std::move(text);
  sent_ = shown;
  last_event_ = now;
  writing_ = true;
  stream_.expires_after(server_.limits().clients.stream_lag);  // else the client fell behind
  net::async_write(stream_, net::buffer(event_),
                   [self = shared_from_this()](error_code error, std::size_t) {
                     self->writing_ = false;
                     if (error) self->end_stream();
                   });
}

// ---- the server

Status ViewServer::Impl::listen() {
  return listener_.listen({settings_.address, settings_.port, settings_.loopback});
}

void ViewServer::Impl::start_thread() {
  listener_.accept([this](tcp::socket socket, auto place) {
    std::make_shared<ViewConnection>(std::move(socket), std::move(place), *this)->start();
  });
  next_tick_ = clock_.now();
  tick();
  thread_.start(ioc_, "the view", "q47view");
}

void ViewServer::Impl::refresh_sources() {
  if (pictures_.generation() != picture_.generation)
    pictures_.copy_newer(picture_.generation, picture_);
  machines_.copy_newer(machine_.generation, machine_);
}

std::shared_ptr<const std::string> ViewServer::Impl::current_png(ViewPart part) {
  if (picture_.generation == 0) return nullptr;
  Encoded& encoded = pngs_[static_cast<std::size_t>(part)];
  if (encoded.generation != picture_.generation) {
    const std::vector<std::uint8_t> bytes = view_png(picture_, part);
    encoded.png =
        bytes.empty() ? nullptr : std::make_shared<const std::string>(bytes.begin(), bytes.end());
    encoded.generation = picture_.generation;
  }
  return encoded.png;
}

std::string ViewServer::Impl::status_now() {
  ViewStatus status;
  status.version = identity_.version;
  status.now = clock_.now();
  status.machine = machine_;
  status.link = link_;
  status.counters = link_source_.stats();
  if (picture_.generation != 0) status.REZIM = picture_.REZIM;
  status.picture = picture_.generation;
  status.pictures_per_s = picture_rate_.per_second();
  return status_json(status);
}

// The picture and the machine's state are taken over here only, so the status and /frame.png
// show what the last events announced, and at most one picture an event interval is encoded,
// however fast the display loop publishes.
void ViewServer::Impl::tick() {
  const MonoTime now = clock_.now();
  if (now < next_tick_) {  // the clock has not reached the tick yet
    wait_for_tick();
    return;
  }
  refresh_sources();
  picture_rate_.sample(picture_.generation, now);
  if (link_monitor_.due(now)) {
    link_ = link_monitor_.update(now, link_source_.stats(), link_source_.device_problem());
  }
  std::erase_if(streams_,
                [](const std::weak_ptr<ViewConnection>& stream) { return stream.expired(); });
  if (!streams_.empty()) {
    const std::string status = status_now();
    for (const auto& stream : streams_) {
      if (const auto connection = stream.lock())
        connection->offer_event(generations(), status, now);
    }
  }
  next_tick_ += limits_.event_interval;
  if (next_tick_ < now) next_tick_ = now + limits_.event_interval;  // after a stall, no burst
  wait_for_tick();
}

// Waits as long as the clock still needs to reach the next tick: on the system's clock, until
// that moment; on a clock that stands still, again and again until it has been moved.
void ViewServer::Impl::wait_for_tick() {
  tick_timer_.expires_after(next_tick_ - clock_.now());
  tick_timer_.async_wait([this](error_code error) {
    if (!error) tick();
  });
}

// ---- the interface

ViewServer::ViewServer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
ViewServer::~ViewServer() = default;

std::unique_ptr<ViewServer> ViewServer::start(const ViewSettings& settings,
                                              const PictureSlot& pictures,
                                              const MachineStateSlot& machines,
                                              const ViewLinkSource& link, const Clock& clock,
                                              ViewIdentity identity, std::string& error,
                                              const ViewLimits& limits) {
  auto impl = std::make_unique<Impl>(settings, pictures, machines, link, clock, std::move(identity),
                                     limits);
  if (const Status listening = impl->listen(); !listening) {
    error = listening.error().reason;
    return nullptr;
  }
  impl->start_thread();
  return std::unique_ptr<ViewServer>(new ViewServer(std::move(impl)));
}

std::uint16_t ViewServer::port() const { return impl_->port(); }

}  // namespace q47
