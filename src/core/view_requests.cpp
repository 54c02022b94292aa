/*
 * Turns a request's header into a status and a resource by checks in a fixed order: form, access,
 * then the path table. The first check that fails decides the status, and access comes before the
 * path, so a refused caller cannot tell a known path from an unknown one.
 */
#include "core/view_requests.h"

#include <array>

#include "core/view_access.h"

namespace q47 {

namespace {

struct Route {
  std::string_view path;
  ViewResource resource;
  bool cross_origin;
};

constexpr std::array<Route, 6> kRoutes{{
    {"/", ViewResource::kPage, false},
    {"/frame.png", ViewResource::kFrame, true},
    {"/screen.png", ViewResource::kScreen, true},
    {"/events", ViewResource::kEvents, true},
    {"/status.json", ViewResource::kStatus, true},
    {"/fleet", ViewResource::kFleet, false},
}};

}  // namespace

ViewReply route_request(const ViewRequestHead& request, std::string_view token) {
  if (request.method != "GET") return {405, std::nullopt, false};
  if (request.body || !request.target.starts_with('/')) return {400, std::nullopt, false};
  if (token.empty()) {
    if (!loopback_host(request.host)) return {421, std::nullopt, false};
    if (!same_origin(request.origin, request.host)) return {403, std::nullopt, false};
  } else if (!request_authorised(token, request.target, request.authorization)) {
    return {401, std::nullopt, false};
  }
  // Without a query find_first_of gives npos and the whole target stays; "/frame.png?token=x"
  // becomes "/frame.png".
  const std::string_view path = request.target.substr(0, request.target.find_first_of("?#"));
  for (const Route& route : kRoutes) {
    if (route.path == path) return {200, route.resource, route.cross_origin && !token.empty()};
  }
  return {404, std::nullopt, false};
}

}  // namespace q47
