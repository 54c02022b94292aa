// The request side of the view's HTTP, shared by the server and the request fuzzer: Beast's
// parser as the view sets it up, and what a parser error or a request's header leads to.
#pragma once

#include <boost/beast/core/error.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/parser.hpp>
#include <string_view>

#include "core/view_requests.h"

namespace q47 {

using ViewRequestParser = boost::beast::http::request_parser<boost::beast::http::empty_body>;

// Request line and headers within limits.request_bytes. The server reads the header only; any
// body is left unread, as its request is refused whatever the body holds.
void prepare_request_parser(ViewRequestParser& parser, const ClientLimits& limits);

// True for the parser's own errors, a malformed or oversized request, which get 400. A client
// that left (in the middle of a request too) or a time limit ends the connection without one.
bool request_malformed(const boost::beast::error_code& error);

// route_request for a request whose header the parser has read.
ViewReply reply_to(const ViewRequestParser& parser, std::string_view token);

}  // namespace q47
