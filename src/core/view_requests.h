// What the remote view answers to a request, decided from its header alone, and the limits
// every connection lives within. The view only reads: GET without a body is the one request
// served. A GET without the token (where one is set) learns nothing but 401, whatever it
// asked for (any other method gets 405 before that, which says nothing of the view); without a
// token, one that a web page of another origin or another site's name could have sent is refused
// (view_access.h).
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string_view>

#include "core/client_rules.h"

namespace q47 {

enum class ViewResource {
  kPage,    // "/": the live view
  kFrame,   // "/frame.png": the current picture
  kScreen,  // "/screen.png": the operator's screen of the current picture, without the panel
  kEvents,  // "/events": the stream announcing new pictures and the status
  kStatus,  // "/status.json"
  kFleet,   // "/fleet?t=URL1,URL2": several terminals side by side
};

// A request as far as the reply depends on it; a header field absent is empty.
struct ViewRequestHead {
  std::string_view method{};
  std::string_view target{};  // as sent ("/frame.png?token=...")
  std::string_view host{};
  std::string_view origin{};
  std::string_view authorization{};
  bool body = false;  // a body follows the header
};

struct ViewReply {
  unsigned status = 200;                 // 200, 400, 401, 403, 404, 405 or 421
  std::optional<ViewResource> resource;  // with status 200
  bool cross_origin = false;             // other origins may read it (the fleet page does)
};

// The reply to a request, `token` the one required (empty: none). Anything but GET: 405, with or
// without a body; a GET with a body: 400. Without a token, a Host that is not a loopback name:
// 421, and an Origin other than the Host's own: 403; other origins may read only with a token.
ViewReply route_request(const ViewRequestHead& request, std::string_view token);

struct ViewLimits {
  ClientLimits clients;                             // the rules of every server
  std::chrono::milliseconds event_interval{100};    // at most 10 events a second
  std::chrono::milliseconds status_interval{1000};  // an event at least this often
};

}  // namespace q47
