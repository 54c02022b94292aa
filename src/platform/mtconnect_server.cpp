#include "platform/mtconnect_server.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <sstream>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "core/mtconnect_agent.h"
#include "core/mtconnect_mapping.h"
#include "core/shdr.h"
#include "core/view_access.h"
#include "platform/client_gate.h"
#include "platform/http_connection.h"
#include "platform/event_loop_thread.h"
#include "platform/system_clock.h"
#include "platform/tcp_listener.h"
#include "platform/view_http.h"

namespace q47 {

namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;
using beast::error_code;

std::string_view view(beast::string_view text) { return {text.data(), text.size()}; }

// The fields every reply of the agent has, as the reference agent sends them.
constexpr const char* kServer = "q47term";
constexpr const char* kNoCache = "no-store, max-age=0";
// A stream keeps the memory of parts up to this size between them; a larger one's goes back.
constexpr std::size_t kKeptPartBytes = 64 * 1024;

// The fields of every reply of the agent, a document's or a stream's.
void set_fields(http::response_header<>& header, int status, std::string_view type) {
  header.version(11);
  header.result(static_cast<http::status>(status));
  header.set(http::field::server, kServer);
  header.set(http::field::content_type, beast::string_view(type.data(), type.size()));
  header.set(http::field::cache_control, kNoCache);
  header.set(http::field::expires, "-1");
  if (status == 405) header.set(http::field::allow, "GET");
}

void close_socket(tcp::socket& socket) {
  error_code ignored;
  socket.close(ignored);
}

}  // namespace

class AgentConnection;
class ShdrConnection;

class MtconnectServer::Impl {
 public:
  Impl(const MtconnectSetup& setup, const MachineStateSlot& states, const Clock& clock,
       const ViewLimits& limits);
  Status listen();
  void start_thread();
  std::uint16_t agent_port() const { return agent_listener_ ? agent_listener_->port() : 0; }
  std::uint16_t shdr_port() const { return shdr_listener_ ? shdr_listener_->port() : 0; }

  // For the connections, on the server's thread.
  const ViewLimits& limits() const { return limits_; }
  const MtconnectSetup& setup() const { return setup_; }
  MtcAgent agent() const { return {info_, setup_.device, buffer_}; }
  const MtcValues& values() const { return values_; }
  MonoTime mono_now() const { return clock_.now(); }
  WallTime wall_now() const {
    return wall_time(clock_.now(), snapshot_.generation != 0 ? snapshot_.wall_minus_mono
                                                             : setup_.wall_minus_mono);
  }
  void add_stream(const std::shared_ptr<AgentConnection>& stream) { streams_.push_back(stream); }
  // The answer to a request whose header has arrived (`body`: a body follows), its document
  // appended to `out`.
  template <class Request>
  MtcAnswer answer(std::string& out, const Request& request, bool body) const;

 private:
  void sample();
  void schedule_sample();

  const MtconnectSetup setup_;
  const MachineStateSlot& states_;
  const Clock& clock_;
  const ViewLimits limits_;
  const WallTime start_;
  MtcAgentInfo info_;

  // Server thread only. Declared before the event loop, whose end destroys the connections,
  // and they give their places back here.
  // One gate a listener: SHDR connections are streams from their start and never give way, so
  // they must not take the agent's places.
  ClientGate agent_gate_{limits_.clients};
  ClientGate shdr_gate_{limits_.clients};
  ObservationBuffer buffer_;
  MtcValues values_;  // the values the buffer's latest observations hold
  MachineStateSnapshot snapshot_;
  std::string changes_;
  std::vector<std::weak_ptr<AgentConnection>> streams_;
  std::vector<std::weak_ptr<ShdrConnection>> shdr_connections_;

  net::io_context ioc_{1};
  std::unique_ptr<TcpListener> agent_listener_;
  std::unique_ptr<TcpListener> shdr_listener_;
  net::steady_timer sample_timer_{ioc_};
  MonoTime next_sample_{};  // on the system's clock: the poll of the slot is the platform's own
  EventLoopThread thread_;

  friend class ShdrConnection;
};

// Without authentication the agent may be read by anyone who reaches its address; on a loopback
// address that is this PC alone, unless a web page in its browser is led there by a name of an
// attacker's that points at 127.0.0.1 (DNS rebinding). So there, as for the view, the Host must
// name a loopback address or "localhost" (421 otherwise). A GET with a body is refused (400).
template <class Request>
MtcAnswer MtconnectServer::Impl::answer(std::string& out, const Request& request, bool body) const {
  const std::string_view method = view(request.method_string());
  if (method == "GET" && setup_.agent->loopback &&
      !loopback_host(view(request[http::field::host]))) {
    append_error_document(out, info_, wall_now(), MtcErrorCode::kInvalidRequest,
                          "the Host does not name this PC");
    return {421, std::nullopt};
  }
  if (method == "GET" && body) {
    append_error_document(out, info_, wall_now(), MtcErrorCode::kInvalidRequest,
                          "a GET has no body");
    return {400, std::nullopt};
  }
  return answer_mtc_request(out, method, view(request.target()), agent(), wall_now());
}

// ---- the agent's connections

// Requests one after another (keep-alive), or after a `/sample` with `interval` the stream of
// its parts until the client leaves or a part cannot leave in time.
class AgentConnection : public HttpConnection<AgentConnection> {
 public:
  AgentConnection(tcp::socket socket, std::unique_ptr<ClientGate::Place> place,
                  MtconnectServer::Impl& server)
      : HttpConnection(std::move(socket), std::move(place), server.limits().clients),
        server_(server) {}

  // A stream's chance to send its next part, when one is due and the previous one has left.
  void offer_part();
  bool streaming() const { return sample_stream_.has_value() && !ended_; }

 private:
  friend HttpConnection;

  void on_request(error_code error);
  void reply(int status, bool keep_alive);
  void start_stream(const MtcStreamPlan& plan);

  MtconnectServer::Impl& server_;
  // The stream.
  std::optional<MtcSampleStream> sample_stream_;
  std::string document_;
  std::string chunk_;
  bool writing_ = false;
};

void AgentConnection::on_request(error_code error) {
  if (error) {
    if (request_malformed(error)) {
      response_.body().clear();
      append_error_document(response_.body(), server_.agent().info, server_.wall_now(),
                            MtcErrorCode::kInvalidRequest, "the request is malformed");
      reply(400, false);
    }
    return;
  }
  const auto& request = parser_->get();
  response_.body().clear();
  const MtcAnswer answer = server_.answer(response_.body(), request, !parser_->is_done());
  if (answer.http_status == 200) place_->served();
  if (answer.stream) {
    if (place_->start_stream(stream_.socket())) {
      start_stream(*answer.stream);
    } else {
      response_.body().clear();
      append_error_document(response_.body(), server_.agent().info, server_.wall_now(),
                            MtcErrorCode::kInvalidRequest,
                            "this address has all the streams it may have");
      reply(429, false);
    }
    return;
  }
  reply(answer.http_status, request.keep_alive() && answer.http_status == 200);
}

// A document's reply. Only a 200 keeps the connection.
void AgentConnection::reply(int status, bool keep_alive) {
  set_fields(response_, status, "text/xml");
  send(keep_alive);
}

void AgentConnection::start_stream(const MtcStreamPlan& plan) {
  sample_stream_.emplace(plan, server_.mono_now());
  // The header leaves with the first part, in one write.
  http::response_header<> header;
  set_fields(header, 200, kMtcStreamType);
  header.set(http::field::transfer_encoding, "chunked");
  header.set(http::field::connection, "close");  // the stream ends with the connection
  std::ostringstream text;
  text << header;
  chunk_ = std::move(text).str();
  server_.add_stream(shared_from_this());
  watch_stream_end();
  offer_part();
}

void AgentConnection::offer_part() {
  if (writing_ || ended_) return;
  document_.clear();
  const MtcSampleStream::Part part =
      sample_stream_->next(document_, server_.mono_now(), server_.agent(), server_.wall_now());
  if (part == MtcSampleStream::Part::kNone && chunk_.empty()) return;
  if (part != MtcSampleStream::Part::kNone) append_stream_chunk(chunk_, document_);
  const bool last = part == MtcSampleStream::Part::kFallenBehind;
  if (last) chunk_ += "0\r\n\r\n";
  writing_ = true;
  stream_.expires_after(server_.limits().clients.stream_lag);  // else the client fell behind
  net::async_write(stream_, net::buffer(chunk_),
                   [self = shared_from_this(), last](error_code error, std::size_t) {
                     self->writing_ = false;
                     self->chunk_.clear();
                     if (self->chunk_.capacity() > kKeptPartBytes) std::string().swap(self->chunk_);
                     if (self->document_.capacity() > kKeptPartBytes)
                       std::string().swap(self->document_);
                     if (error || last) {
                       self->end_stream();
                       return;
                     }
                     // A client catching up gets its next part at once.
                     self->offer_part();
                   });
}

// ---- the SHDR connections

// An agent connected to the adapter: the whole state first, then the changes; its PINGs are
// answered. Lines wait in an ShdrOutbox while a write is on its way; a client that lets it fill,
// or does not take a write within the write time, is closed.
class ShdrConnection : public std::enable_shared_from_this<ShdrConnection> {
 public:
  ShdrConnection(tcp::socket socket, std::unique_ptr<ClientGate::Place> place,
                 MtconnectServer::Impl& server)
      : stream_(std::move(socket)),
        silence_(stream_.get_executor()),
        place_(std::move(place)),
        server_(server) {}

  // An agent sends no request to prove itself: the connection is a stream from the start, as
  // far as its address may have one more.
  void start() {
    place_->on_give_way([weak = weak_from_this()] {
      if (const auto self = weak.lock()) self->close();
    });
    if (!place_->start_stream(stream_.socket())) {
      close();
      return;
    }
    std::string snapshot;
    append_shdr_snapshot(snapshot, mtc_timestamp(server_.wall_now()), server_.values());
    send(snapshot);
    watch_silence();
    read();
  }
  void send(std::string_view lines);
  bool open() const { return !closed_; }

 private:
  void read();
  void flush();
  void watch_silence();
  void close() {
    closed_ = true;
    silence_.cancel();
    close_socket(stream_.socket());
  }

  beast::tcp_stream stream_;
  net::steady_timer silence_;  // until the agent has been silent too long
  const std::unique_ptr<ClientGate::Place> place_;
  MtconnectServer::Impl& server_;
  ShdrInput input_;
  ShdrOutbox outbox_;
  std::string sending_;
  std::string replies_;
  bool writing_ = false;
  bool closed_ = false;
  char received_[512] = {};
};

void ShdrConnection::send(std::string_view lines) {
  if (closed_) return;
  if (!outbox_.add(lines)) {
    close();
    return;
  }
  if (!writing_) flush();
}

void ShdrConnection::flush() {
  outbox_.take(sending_);
  writing_ = true;
  stream_.expires_after(server_.limits().clients.stream_lag);  // else the agent fell behind
  net::async_write(stream_, net::buffer(sending_),
                   [self = shared_from_this()](error_code error, std::size_t) {
                     self->writing_ = false;
                     if (error) {
                       self->close();
                     } else if (!self->outbox_.empty() && !self->closed_) {
                       self->flush();
                     }
                   });
}

// An agent that sends nothing for the silence time (it pings every PONG interval) is gone,
// though its connection may still look open: a gateway that lost its power or its network.
void ShdrConnection::watch_silence() {
  silence_.expires_after(server_.setup().shdr_silence);  // and a wait already set ends
  silence_.async_wait([weak = weak_from_this()](error_code error) {
    if (error) return;
    if (const auto self = weak.lock()) self->close();
  });
}

// Reads the agent's lines outside the write's time limit.
void ShdrConnection::read() {
  stream_.socket().async_read_some(
      net::buffer(received_), [self = shared_from_this()](error_code error, std::size_t size) {
        if (error) {
          self->close();
          return;
        }
        self->watch_silence();
        self->replies_.clear();
        self->input_.feed(std::string_view(self->received_, size), self->replies_);
        if (!self->replies_.empty()) self->send(self->replies_);
        if (!self->closed_) self->read();
      });
}

// ---- the server

MtconnectServer::Impl::Impl(const MtconnectSetup& setup, const MachineStateSlot& states,
                            const Clock& clock, const ViewLimits& limits)
    : setup_(setup),
      states_(states),
      clock_(clock),
      limits_(limits),
      start_(wall_time(clock.now(), setup.wall_minus_mono)),
      buffer_(kMtcBufferSize, start_) {
  info_.sender = setup_.sender;
  // A new number at every start, as the standard asks: the start in milliseconds.
  info_.instance_id = static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(start_.time_since_epoch()).count());
  info_.buffer_size = buffer_.capacity();
  info_.device_model_change_time = mtc_timestamp(start_);
  const auto latest = buffer_.current();
  for (std::size_t i = 0; i < kMtcItemCount; ++i) values_[i] = latest[i]->value;
}

Status MtconnectServer::Impl::listen() {
  if (setup_.agent) {
    agent_listener_ = std::make_unique<TcpListener>(ioc_, "the MTConnect agent", agent_gate_);
    if (Status listening = agent_listener_->listen(*setup_.agent); !listening)
      return Error{"the MTConnect agent " + listening.error().reason};
  }
  if (setup_.shdr) {
    shdr_listener_ = std::make_unique<TcpListener>(ioc_, "the SHDR adapter", shdr_gate_);
    if (Status listening = shdr_listener_->listen(*setup_.shdr); !listening)
      return Error{"the SHDR adapter " + listening.error().reason};
  }
  return Done{};
}

void MtconnectServer::Impl::start_thread() {
  sample();  // the state as it is now, before anyone connects
  if (agent_listener_) {
    agent_listener_->accept([this](tcp::socket socket, auto place) {
      std::make_shared<AgentConnection>(std::move(socket), std::move(place), *this)->start();
    });
  }
  if (shdr_listener_) {
    shdr_listener_->accept([this](tcp::socket socket, auto place) {
      auto connection =
          std::make_shared<ShdrConnection>(std::move(socket), std::move(place), *this);
      std::erase_if(shdr_connections_, [](const std::weak_ptr<ShdrConnection>& weak) {
        const auto open = weak.lock();
        return !open || !open->open();
      });
      shdr_connections_.push_back(connection);
      connection->start();
    });
  }
  next_sample_ = monotonic_now();
  schedule_sample();
  thread_.start(ioc_, "MTConnect", "q47mtc");
}

void MtconnectServer::Impl::schedule_sample() {
  const MonoTime now = monotonic_now();
  next_sample_ += kMtcSamplePeriod;
  if (next_sample_ < now) next_sample_ = now + kMtcSamplePeriod;  // after a stall, no burst
  sample_timer_.expires_at(steady_time(next_sample_));
  sample_timer_.async_wait([this](error_code error) {
    if (error) return;
    sample();
    schedule_sample();
  });
}

// Takes the newest state; its changes become observations and SHDR lines. Then every stream
// gets its chance to send.
void MtconnectServer::Impl::sample() {
  if (states_.copy_newer(snapshot_.generation, snapshot_)) {
    const MtcValues next = mtc_values(snapshot_.state);
    if (next != values_) {
      const WallTime now = wall_now();
      buffer_.record(now, next);
      changes_.clear();
      append_shdr_changes(changes_, mtc_timestamp(now), values_, next);
      values_ = next;
      std::erase_if(shdr_connections_, [this](const std::weak_ptr<ShdrConnection>& weak) {
        const auto connection = weak.lock();
        if (connection) connection->send(changes_);
        return !connection || !connection->open();
      });
    }
  }
  std::erase_if(streams_, [](const std::weak_ptr<AgentConnection>& weak) {
    const auto connection = weak.lock();
    if (connection) connection->offer_part();
    return !connection || !connection->streaming();
  });
}

// ---- the interface

MtconnectServer::MtconnectServer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
MtconnectServer::~MtconnectServer() = default;

std::unique_ptr<MtconnectServer> MtconnectServer::start(const MtconnectSetup& setup,
                                                        const MachineStateSlot& states,
                                                        const Clock& clock, std::string& error,
                                                        const ViewLimits& limits) {
  auto impl = std::make_unique<Impl>(setup, states, clock, limits);
  if (const Status listening = impl->listen(); !listening) {
    error = listening.error().reason;
    return nullptr;
  }
  impl->start_thread();
  return std::unique_ptr<MtconnectServer>(new MtconnectServer(std::move(impl)));
}

std::uint16_t MtconnectServer::agent_port() const { return impl_->agent_port(); }
std::uint16_t MtconnectServer::shdr_port() const { return impl_->shdr_port(); }

}  // namespace q47
