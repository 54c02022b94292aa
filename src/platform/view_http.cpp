#include "platform/view_http.h"

#include <boost/beast/http/error.hpp>

namespace q47 {

namespace {

namespace http = boost::beast::http;

std::string_view view(boost::beast::string_view text) { return {text.data(), text.size()}; }

}  // namespace

void prepare_request_parser(ViewRequestParser& parser, const ViewLimits& limits) {
  parser.header_limit(static_cast<std::uint32_t>(limits.header_bytes));
  parser.body_limit(0);
}

bool request_malformed(const boost::beast::error_code& error) {
  return error.category() == http::make_error_code(http::error::bad_target).category() &&
         error != http::error::end_of_stream && error != http::error::partial_message;
}

ViewReply reply_to(const ViewRequest& request, std::string_view token) {
  return route_request(view(request.method_string()), view(request.target()),
                       view(request[http::field::authorization]), token);
}

}  // namespace q47
