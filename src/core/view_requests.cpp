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

ViewReply route_request(std::string_view method, std::string_view target,
                        std::string_view authorization, std::string_view token) {
  if (method != "GET") return {405, std::nullopt, false};
  if (!target.starts_with('/')) return {400, std::nullopt, false};
  if (!request_authorised(token, target, authorization)) return {401, std::nullopt, false};
  const std::string_view path = target.substr(0, target.find_first_of("?#"));
  for (const Route& route : kRoutes) {
    if (route.path == path) return {200, route.resource, route.cross_origin};
  }
  return {404, std::nullopt, false};
}

}  // namespace q47
