// The request side of the view's HTTP, shared by the server and the request fuzzer: Beast's
// parser as the view sets it up, and what a parser error or a parsed request leads to.
#pragma once

#include <boost/beast/core/error.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/parser.hpp>
#include <string_view>

#include "core/view_requests.h"

namespace q47 {

using ViewRequestParser = boost::beast::http::request_parser<boost::beast::http::empty_body>;
using ViewRequest = ViewRequestParser::value_type;

// Request line and headers within limits.header_bytes; no body (any body is an error).
void prepare_request_parser(ViewRequestParser& parser, const ViewLimits& limits);

// True for the parser's own errors, a malformed or oversized request, which get 400. A client
// that left (in the middle of a request too) or a time limit ends the connection without one.
bool request_malformed(const boost::beast::error_code& error);

// route_request for a parsed request.
ViewReply reply_to(const ViewRequest& request, std::string_view token);

}  // namespace q47
