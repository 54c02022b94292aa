/*
 * Decides where the remote view listens and which requests it may answer. At the start,
 * view_settings parses the address and ties it to the token rules. For a request,
 * request_authorised checks the token, while loopback_host and same_origin judge the Host and
 * Origin values. These are separate answers that the caller has to combine. The functions keep no
 * state, and addresses are parsed as numbers without any name lookup.
 */
#include "core/view_access.h"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>

namespace q47 {

namespace {

std::optional<std::uint16_t> parse_port(std::string_view text) {
  unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character that is no digit, so the end must be compared too:
  // "80x" would otherwise pass as 80. A sign or a number too large for `unsigned` fails as well.
  if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  // The range is checked before the cast, which would turn 65537 into 1.
  if (value == 0 || value > 65535) return std::nullopt;
  return static_cast<std::uint16_t>(value);
}

// Whether a numeric IPv4 (or, with `v6`, IPv6) address is a loopback address; nothing when it
// is not such an address.
std::optional<bool> numeric_loopback(std::string_view address, bool v6) {
  // No numeric address is written with more than 45 characters. A NUL has to be refused here
  // because inet_pton reads a C string and would see only the part before it.
  if (address.size() > 45 || address.find('\0') != std::string_view::npos) return std::nullopt;
  const std::string text(address);
  std::array<unsigned char, 16> bytes{};
  if (inet_pton(v6 ? AF_INET6 : AF_INET, text.c_str(), bytes.data()) != 1) return std::nullopt;
  constexpr std::array<unsigned char, 16> kLoopback6{0, 0, 0, 0, 0, 0, 0, 0,
                                                     0, 0, 0, 0, 0, 0, 0, 1};
  return v6 ? bytes == kLoopback6 : bytes[0] == 127;
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return lower(x) == lower(y); });
}

bool token_character(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

}  // namespace

std::optional<ListenAddress> parse_listen_address(std::string_view text) {
  std::string_view host, port;
  if (text.starts_with('[')) {
    const std::size_t close = text.find(']');
    // With nothing after the bracket, substr gives an empty text rather than failing, so "[::1]"
    // is refused for its lack of a port.
    if (close == std::string_view::npos || text.substr(close + 1, 1) != ":") return std::nullopt;
    host = text.substr(1, close - 1);
    port = text.substr(close + 2);
  } else {
    // An IPv6 address without brackets gets past this split, ::1:8047 giving the host ::1, but is
    // then refused because it is parsed as IPv4.
    const std::size_t colon = text.rfind(':');
    if (colon == std::string_view::npos) return std::nullopt;
    host = text.substr(0, colon);
    port = text.substr(colon + 1);
  }
  const std::optional<std::uint16_t> number = parse_port(port);
  if (!number) return std::nullopt;
  const std::optional<bool> loopback = numeric_loopback(host, text.starts_with('['));
  if (!loopback) return std::nullopt;
  return ListenAddress{std::string(host), *number, *loopback};
}

Result<std::optional<ViewSettings>> view_settings(const char* view, const char* token) {
  // An empty optional inside a successful result means "not asked for", which keeps it apart from
  // an error that has to be reported.
  if (view == nullptr || *view == '\0') return std::optional<ViewSettings>();
  const std::optional<ListenAddress> parsed = parse_listen_address(view);
  if (!parsed) {
    return Error{std::string("Q47_VIEW=") + view +
                 " is not ADDR:PORT with a numeric address (127.0.0.1:8047, [::1]:8047); the "
                 "view stays off"};
  }
  const std::string_view given = token != nullptr ? token : "";
  // A token that is given must meet the rules on a loopback address too; an empty one counts as
  // unset.
  if (!given.empty()) {
    if (given.size() < kMinTokenLength ||
        !std::all_of(given.begin(), given.end(), token_character)) {
      return Error{
          "Q47_VIEW_TOKEN must have at least 16 characters from A-Z a-z 0-9 - . _ ~; the view "
          "stays off"};
    }
  } else if (!parsed->loopback) {
    return Error{"the view on " + std::string(view) +
                 " needs Q47_VIEW_TOKEN (at least 16 characters) as it is not a loopback "
                 "address; the view stays off"};
  }
  return std::optional<ViewSettings>(
      ViewSettings{parsed->address, parsed->port, parsed->loopback, std::string(given)});
}

bool token_matches(std::string_view expected, std::string_view given) {
  // Every byte of `expected` is looked at, whatever `given` holds; a shorter or longer `given`
  // differs through its length.
  unsigned difference = expected.size() == given.size() ? 0u : 1u;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // Past the end of `given` a zero stands in, so the loop neither reads outside it nor ends
    // early.
    const unsigned char other = i < given.size() ? static_cast<unsigned char>(given[i]) : 0;
    difference |= static_cast<unsigned char>(expected[i]) ^ other;
  }
  return difference == 0;
}

std::optional<std::string_view> query_value(std::string_view target, std::string_view name) {
  const std::size_t question = target.find('?');
  if (question == std::string_view::npos) return std::nullopt;
  std::string_view query = target.substr(question + 1);
  const std::size_t fragment = query.find('#');
  if (fragment != std::string_view::npos) query = query.substr(0, fragment);
  while (true) {
    const std::size_t amp = query.find('&');
    // For the last pair `amp` is npos, and substr then takes all that is left.
    const std::string_view pair = query.substr(0, amp);
    const std::size_t equals = pair.find('=');
    if (pair.substr(0, equals) == name) {
      // The first match wins, so token=a&token=b gives a. A name without "=" gives an empty value,
      // not an absent one. The result points into `target` and is valid only as long as that text
      // is.
      return equals == std::string_view::npos ? std::string_view{} : pair.substr(equals + 1);
    }
    if (amp == std::string_view::npos) return std::nullopt;
    query = query.substr(amp + 1);
  }
}

bool request_authorised(std::string_view token, std::string_view target,
                        std::string_view authorization) {
  if (token.empty()) return true;
  constexpr std::string_view kScheme = "Bearer";
  bool header = false;
  // The header must be longer than the scheme, which also makes the index of the space behind it
  // valid.
  if (authorization.size() > kScheme.size() &&
      equal_ignoring_case(authorization.substr(0, kScheme.size()), kScheme) &&
      authorization[kScheme.size()] == ' ') {
    std::string_view credentials = authorization.substr(kScheme.size());
    // If only spaces follow the scheme, the search gives npos; the minimum then removes them all
    // and leaves empty credentials. Spaces after the token are kept and make it differ.
    credentials.remove_prefix(std::min(credentials.find_first_not_of(' '), credentials.size()));
    header = token_matches(token, credentials);
  }
  const std::optional<std::string_view> query = query_value(target, "token");
  const bool parameter = query && token_matches(token, *query);
  // Either place is enough, so a wrong header does not spoil a right query parameter.
  return header || parameter;
}

bool loopback_host(std::string_view host) {
  std::string_view name = host, port;
  const bool bracketed = host.starts_with('[');
  if (bracketed) {
    const std::size_t close = host.find(']');
    if (close == std::string_view::npos) return false;
    name = host.substr(1, close - 1);
    // The colon stays in `port`, so the check below can tell "[::1]:80" from "[::1]80".
    port = host.substr(close + 1);
  } else if (const std::size_t colon = host.find(':'); colon != std::string_view::npos) {
    name = host.substr(0, colon);
    port = host.substr(colon);
  }
  // A colon and up to five digits are accepted, and so is a colon alone.
  if (!port.empty() &&
      (port[0] != ':' || port.size() > 6 ||
       !std::all_of(port.begin() + 1, port.end(), [](char c) { return c >= '0' && c <= '9'; })))
    return false;
  // Brackets are for IPv6 addresses only, so "[localhost]" is refused.
  if (!bracketed && equal_ignoring_case(name, "localhost")) return true;
  return numeric_loopback(name, bracketed).value_or(false);
}

bool same_origin(std::string_view origin, std::string_view host) {
  constexpr std::string_view kScheme = "http://";
  if (origin.empty()) return true;
  // The second substr would throw on an origin shorter than the scheme, so the scheme must be
  // compared first. An origin of "null" or one with https fails there.
  return equal_ignoring_case(origin.substr(0, kScheme.size()), kScheme) &&
         equal_ignoring_case(origin.substr(kScheme.size()), host);
}

}  // namespace q47
