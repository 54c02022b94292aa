// Who may see the remote view. `Q47_VIEW=ADDR:PORT` turns it on (off when unset or empty); ADDR
// is a numeric IPv4 address or an IPv6 address in brackets ("[::1]:8047"). On a loopback
// address (127.0.0.0/8, ::1) no token is needed. On any other address the view starts only with
// `Q47_VIEW_TOKEN` set to at least 16 characters from A-Z a-z 0-9 - . _ ~ (they stand in a URL
// unchanged); a token set on a loopback address is required there too. Every request must then
// carry it, as `Authorization: Bearer TOKEN` (the scheme in any case) or as the query parameter
// `token`, and it is compared in a time that does not depend on where the texts differ.
//
// Without a token, only the machine itself can reach the view, and what stands between it and a
// web page in a browser there is the page's origin: a request is served only when its Host names
// a loopback address or "localhost" (a name that an attacker's DNS points at 127.0.0.1 does not),
// and not when it comes from a page of another origin.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"

namespace q47 {

inline constexpr std::size_t kMinTokenLength = 16;

// An address to listen on, as `Q47_VIEW`, `Q47_MTCONNECT` and `Q47_SHDR` give it.
struct ListenAddress {
  std::string address;  // numeric, without brackets
  std::uint16_t port = 0;
  bool loopback = false;
};

// "ADDR:PORT" with a numeric IPv4 address, or "[ADDR6]:PORT"; the port from 1 to 65535.
std::optional<ListenAddress> parse_listen_address(std::string_view text);

struct ViewSettings {
  std::string address;  // numeric, without brackets
  std::uint16_t port = 0;
  bool loopback = false;
  std::string token;  // empty: requests need none
};

// The settings from the two variables' values (nullptr when unset); nothing when the view was
// not asked for. A failure's reason, one line for standard error, says why the view stays off.
Result<std::optional<ViewSettings>> view_settings(const char* view, const char* token);

// True when `given` equals `expected`; the time taken depends only on the length of `expected`.
bool token_matches(std::string_view expected, std::string_view given);

// The value of query parameter `name` in a request target ("/frame.png?token=abc"), taken
// verbatim; nothing when absent.
std::optional<std::string_view> query_value(std::string_view target, std::string_view name);

// True when the request may be served: no token is set, or the target's `token` parameter or
// the `Authorization` header (scheme "Bearer" in any case, then one or more spaces) carries it.
bool request_authorised(std::string_view token, std::string_view target,
                        std::string_view authorization);

// True when a Host header's value names a loopback address or "localhost" (in any case), with
// any port or none: "127.0.0.1:8047", "localhost", "[::1]:8047".
bool loopback_host(std::string_view host);

// True when `origin` (an Origin header's value; empty when absent) is the origin of the page that
// `host` serves: absent, or "http://" followed by the same host and port (in any case).
bool same_origin(std::string_view origin, std::string_view host);

}  // namespace q47
