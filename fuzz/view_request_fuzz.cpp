// Fuzzes what the remote view does with the bytes a client sends: Beast's request parser, set up
// as the server sets it up, takes the input as one connection's bytes (requests one after
// another, as keep-alive allows), in pieces whose sizes the input's first byte chooses; every
// request's header goes through the view's reply rules with and without a token, its Host,
// Origin and Authorization and its method included. An input that starts with 'E' is instead the
// two environment values, split at a NUL, for the view's settings. Besides the sanitizers, the
// replies are checked against the rules' promises.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "core/view_access.h"
#include "core/view_requests.h"
#include "platform/view_http.h"

namespace {

namespace http = boost::beast::http;

constexpr std::string_view kToken = "0123456789abcdef";

void require(bool condition) {
  if (!condition) std::abort();
}

std::string_view field(const q47::ViewRequestParser& parser, http::field name) {
  const auto value = parser.get()[name];
  return {value.data(), value.size()};
}

void check_reply(const q47::ViewRequestParser& parser) {
  const q47::ViewReply open = q47::reply_to(parser, "");
  const q47::ViewReply guarded = q47::reply_to(parser, kToken);
  const bool get = parser.get().method_string() == "GET";
  for (const q47::ViewReply& reply : {open, guarded}) {
    require(reply.status == 200 || reply.status == 400 || reply.status == 401 ||
            reply.status == 403 || reply.status == 404 || reply.status == 405 ||
            reply.status == 421);
    require(reply.resource.has_value() == (reply.status == 200));
    require(!reply.cross_origin || reply.status == 200);
    require(get || reply.status == 405);  // any other method, with a body or not
    require(!get || parser.is_done() || reply.status == 400);
  }
  // Without a token, nothing for another origin, a name that is not the machine's own, or a page
  // of another origin; with one, nothing without it.
  require(!open.cross_origin);
  const std::string_view host = field(parser, http::field::host);
  if (open.status == 200 || open.status == 404) {
    require(q47::loopback_host(host));
    require(q47::same_origin(field(parser, http::field::origin), host));
  }
  if (guarded.status == 200 || guarded.status == 404) {
    const auto target = parser.get().target();
    require(q47::request_authorised(kToken, {target.data(), target.size()},
                                    field(parser, http::field::authorization)));
  }
}

void settings(std::string_view input) {
  const std::size_t nul = input.find('\0');
  const std::string view(input.substr(0, nul));
  const std::string token(nul == std::string_view::npos ? "" : input.substr(nul + 1));
  const auto result =
      q47::view_settings(view.c_str(), nul == std::string_view::npos ? nullptr : token.c_str());
  if (result && *result) {
    const q47::ViewSettings& on = **result;
    require(on.port != 0);
    require(on.loopback || on.token.size() >= q47::kMinTokenLength);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  if (input.starts_with('E')) {
    settings(input.substr(1));
    return 0;
  }
  const std::size_t piece = size == 0 ? 1 : 1 + data[0] % 64;
  std::size_t at = 0;
  for (int requests = 0; requests < 16 && at < size; ++requests) {
    q47::ViewRequestParser parser;
    q47::prepare_request_parser(parser, q47::ClientLimits{.request_bytes = 1024});
    boost::beast::error_code error;
    std::string pending;
    while (!parser.is_header_done() && !error && at < size) {
      const std::size_t take = std::min(piece, size - at);
      pending.append(input.substr(at, take));
      at += take;
      const std::size_t used = parser.put(boost::asio::buffer(pending), error);
      if (error == http::error::need_more) error = {};
      pending.erase(0, used);
    }
    if (!parser.is_header_done() && !error) parser.put_eof(error);
    if (error) {
      q47::request_malformed(error);
      return 0;
    }
    check_reply(parser);
    if (!parser.is_done()) return 0;  // a body: refused, and the connection closed
    at -= pending.size();             // bytes of the next request
  }
  return 0;
}
