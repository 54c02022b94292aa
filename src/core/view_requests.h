// What the remote view answers to a request, decided from its method, target and
// authorisation alone, and the limits every connection lives within. The view only reads: GET
// is the one method served. A request without the token (where one is set) learns nothing but
// 401, whatever it asked for.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string_view>

namespace q47 {

enum class ViewResource {
  kPage,    // "/": the live view
  kFrame,   // "/frame.png": the current picture
  kScreen,  // "/screen.png": the operator's screen of the current picture, without the panel
  kEvents,  // "/events": the stream announcing new pictures and the status
  kStatus,  // "/status.json"
  kFleet,   // "/fleet?t=URL1,URL2": several terminals side by side
};

struct ViewReply {
  unsigned status = 200;                 // 200, 400, 401, 404 or 405
  std::optional<ViewResource> resource;  // with status 200
  bool cross_origin = false;             // other origins may read it (the fleet page does)
};

// The reply to a request; `target` as sent ("/frame.png?token=..."), `authorization` the
// header's value (empty when absent), `token` the one required (empty: none).
ViewReply route_request(std::string_view method, std::string_view target,
                        std::string_view authorization, std::string_view token);

struct ViewLimits {
  std::size_t header_bytes = 8192;                  // request line and headers together
  std::chrono::milliseconds request_time{5000};     // for a request to arrive whole, from the
                                                    // start of the wait for it
  std::chrono::milliseconds write_time{10000};      // for one reply or one event to leave
  std::size_t connections = 256;                    // more are closed as they arrive
  std::chrono::milliseconds event_interval{100};    // at most 10 events a second
  std::chrono::milliseconds status_interval{1000};  // an event at least this often
};

}  // namespace q47
