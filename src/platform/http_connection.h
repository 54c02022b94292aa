// What every HTTP server's connection does alike, on the server's event loop: it holds its place
// at the server's gate while it lasts and closes when a newer connection takes it; it reads
// request headers one after another within the client limits (the first from the connection's
// acceptance, each later one from the previous reply); it sends a reply and then reads the next
// request or closes after a linger; and it watches a stream's client for its leaving.
//
// A server's connection derives from HttpConnection<itself> and has `on_request(error)`, called
// once a request's header is in `parser_` or its reading failed; it answers with `send`, or turns
// the connection into a stream of its own.
#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <memory>
#include <optional>
#include <utility>

#include "core/client_rules.h"
#include "platform/client_gate.h"
#include "platform/view_http.h"

namespace q47 {

template <class Derived>
class HttpConnection : public std::enable_shared_from_this<Derived> {
 public:
  void start() {
    place_->on_give_way([weak = this->weak_from_this()] {
      if (const auto self = weak.lock()) self->stream_.close();
    });
    stream_.expires_after(limits_.first_request_time);
    read_request();
  }

 protected:
  using error_code = boost::beast::error_code;
  using Response = boost::beast::http::response<boost::beast::http::string_body>;
  static constexpr std::size_t kKeptReplyBytes = 64 * 1024;

  HttpConnection(boost::asio::ip::tcp::socket socket, std::unique_ptr<ClientGate::Place> place,
                 const ClientLimits& limits)
      : stream_(std::move(socket)), place_(std::move(place)), limits_(limits) {}

  // Only the header is read: a request with a body is refused and the connection closed, and
  // the linger takes the body in.
  void read_request() {
    parser_.emplace();
    prepare_request_parser(*parser_, limits_);
    boost::beast::http::async_read_header(
        stream_, buffer_, *parser_,
        [self = this->shared_from_this()](error_code error, std::size_t) {
          self->on_request(error);
        });
  }

  // Sends `response_`, then reads the next request or closes.
  void send(bool keep_alive) {
    response_.keep_alive(keep_alive);
    response_.prepare_payload();
    stream_.expires_after(limits_.write_time);
    boost::beast::http::async_write(
        stream_, response_,
        [self = this->shared_from_this(), keep_alive](error_code error, std::size_t) {
          if (error) return;
          // A large reply's memory goes back now, not when the kept connection ends: a
          // connection holds no more than a small reply's between its requests.
          if (self->response_.body().capacity() > kKeptReplyBytes)
            std::string().swap(self->response_.body());
          if (keep_alive) {
            self->stream_.expires_after(self->limits_.keep_alive_time);
            self->read_request();
          } else {
            self->close_after_reply();
          }
        });
  }

  // A stream's client sends nothing more; whatever arrives, or its leaving, ends the stream.
  void watch_stream_end() {
    stream_.socket().async_read_some(
        boost::asio::buffer(discard_),
        [self = this->shared_from_this()](error_code, std::size_t) { self->end_stream(); });
  }

  void end_stream() {
    ended_ = true;
    error_code ignored;
    stream_.socket().close(ignored);
  }

  boost::beast::tcp_stream stream_;
  const std::unique_ptr<ClientGate::Place> place_;
  const ClientLimits& limits_;
  std::optional<ViewRequestParser> parser_;
  Response response_;
  bool ended_ = false;  // the stream's client left, or the stream could not go on

 private:
  static constexpr auto kLinger = std::chrono::seconds(1);

  // Ends the sending side and takes in what the client still sends, for a short while: closing
  // with unread bytes would reset the connection and could lose the reply on the way.
  void close_after_reply() {
    error_code ignored;
    stream_.socket().shutdown(boost::asio::ip::tcp::socket::shutdown_send, ignored);
    stream_.expires_after(kLinger);
    drain();
  }

  void drain() {
    stream_.async_read_some(boost::asio::buffer(discard_),
                            [self = this->shared_from_this()](error_code error, std::size_t) {
                              if (!error) self->drain();
                            });
  }

  boost::beast::flat_buffer buffer_;
  char discard_[64] = {};
};

}  // namespace q47
