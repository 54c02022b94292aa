#include "platform/view_http.h"

#include <boost/beast/http/error.hpp>
#include <limits>

namespace q47 {

namespace {

namespace http = boost::beast::http;

std::string_view view(boost::beast::string_view text) { return {text.data(), text.size()}; }

}  // namespace

void prepare_request_parser(ViewRequestParser& parser, const ClientLimits& limits) {
  parser.header_limit(static_cast<std::uint32_t>(limits.request_bytes));
  // A body's length alone is no reason for 400. (Beast 1.74 takes an unset limit for one below
  // any length, so the largest stands for none.)
  parser.body_limit(std::numeric_limits<std::uint64_t>::max());
}

bool request_malformed(const boost::beast::error_code& error) {
  return error.category() == http::make_error_code(http::error::bad_target).category() &&
         error != http::error::end_of_stream && error != http::error::partial_message;
}

ViewReply reply_to(const ViewRequestParser& parser, std::string_view token) {
  const auto& request = parser.get();
  return route_request({.method = view(request.method_string()),
                        .target = view(request.target()),
                        .host = view(request[http::field::host]),
                        .origin = view(request[http::field::origin]),
                        .authorization = view(request[http::field::authorization]),
                        .body = !parser.is_done()},
                       token);
}

}  // namespace q47
