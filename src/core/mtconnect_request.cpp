/*
 * Turns the target of an HTTP request into an MtcRequest, judges it against the agent's state, and
 * works out which observations a sample covers. Parsing looks at the text alone: the query fills
 * the numeric fields first, then the path decides the kind and the device. The check compares
 * those fields with the device name and the buffer's sequence numbers and reports the first fault
 * it meets. The sample range comes last, because its casts to unsigned rely on numbers that have
 * passed the check.
 */
#include "core/mtconnect_request.h"

#include <array>
#include <charconv>
#include <limits>
#include <tuple>
#include <utility>

namespace q47 {

namespace {

// The upper bound for both `interval` and `heartbeat`: 24 hours, or 86,400,000 ms.
constexpr std::int64_t kMaxIntervalMs = 24LL * 3600 * 1000;

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A component of the target with its %XX escapes (and '+' in a query) decoded.
Result<std::string> decode(std::string_view text, bool query) {
  std::string decoded;
  decoded.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '%') {
      // Both digits must lie inside the text: "%41" has size 3, so 0 + 2 < 3 holds, while "%4"
      // fails. The low digit is read only after the high one was accepted, which keeps text[i + 2]
      // in bounds.
      const int high = i + 2 < text.size() ? hex_digit(text[i + 1]) : -1;
      const int low = high >= 0 ? hex_digit(text[i + 2]) : -1;
      if (low < 0) return Error{"a broken %-escape"};
      // "%2F" gives 2 * 16 + 15 = 47, the character '/'.
      decoded += static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      decoded += query && c == '+' ? ' ' : c;
    }
  }
  return decoded;
}

// A whole number beyond what 64 bits hold is taken as the largest (or smallest) one, so that it
// is out of range, as it is, rather than no number at all.
Result<std::int64_t> whole_number(std::string_view name, std::string_view text) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character that is not part of the number, so comparing `end`
  // with the end of the text rejects "12x". On overflow it still moves past all the digits, so a
  // number that is too long passes here and is clamped below.
  if (text.empty() || end != text.data() + text.size() ||
      (error != std::errc{} && error != std::errc::result_out_of_range))
    return Error{"'" + std::string(name) + "' must be an integer"};
  if (error == std::errc::result_out_of_range)
    return text.front() == '-' ? std::numeric_limits<std::int64_t>::min()
                               : std::numeric_limits<std::int64_t>::max();
  return value;
}

struct NamedParameter {
  std::string_view name;
  std::optional<std::int64_t> MtcRequest::*field;
};

constexpr std::array<NamedParameter, 5> kNumbers = {{
    {"at", &MtcRequest::at},
    {"from", &MtcRequest::from},
    {"count", &MtcRequest::count},
    {"interval", &MtcRequest::interval_ms},
    {"heartbeat", &MtcRequest::heartbeat_ms},
}};

// Takes one "name=value" pair off the front per round. Names are compared as written, without
// decoding, and a repeated parameter keeps its last value. Each value is decoded before its name
// is looked at, so a broken escape fails the request even under a name that is otherwise ignored.
Status read_query(std::string_view query, MtcRequest& request) {
  while (!query.empty()) {
    const std::size_t amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
    const std::size_t eq = pair.find('=');
    const std::string_view name = pair.substr(0, eq);
    // A pair without '=' has an empty value: harmless for `path`, but an error for a numeric
    // parameter, since whole_number refuses empty text.
    Result<std::string> value =
        decode(eq == std::string_view::npos ? std::string_view{} : pair.substr(eq + 1), true);
    if (!value) return value.error();
    if (name == "path") {
      request.path = true;
      continue;
    }
    for (const NamedParameter& parameter : kNumbers) {
      if (name != parameter.name) continue;
      Result<std::int64_t> number = whole_number(name, *value);
      if (!number) return number.error();
      request.*parameter.field = *number;
    }
  }
  return Done{};
}

std::optional<MtcRequestKind> request_kind(std::string_view word) {
  if (word == "probe") return MtcRequestKind::kProbe;
  if (word == "current") return MtcRequestKind::kCurrent;
  if (word == "sample") return MtcRequestKind::kSample;
  if (word == "assets" || word == "asset") return MtcRequestKind::kAssets;
  return std::nullopt;
}

MtcRequestFault out_of_range(std::string text) {
  return {MtcErrorCode::kOutOfRange, std::move(text)};
}

}  // namespace

Result<MtcRequest> parse_mtc_request(std::string_view target) {
  if (target.empty() || target.front() != '/') return Error{"the request must start with /"};
  MtcRequest request;
  const std::size_t question = target.find('?');
  // For "/current?at=5" the '?' is at 8, so 7 characters from position 1 give "current". Without a
  // query the count stays npos and takes the rest.
  std::string_view path =
      target.substr(1, question == std::string_view::npos ? question : question - 1);
  if (question != std::string_view::npos) {
    if (Status read = read_query(target.substr(question + 1), request); !read) return read.error();
  }
  // One trailing slash is dropped, so "/NAME/" reads as "/NAME".
  if (!path.empty() && path.back() == '/') path.remove_suffix(1);
  const std::size_t slash = path.find('/');
  std::string_view device = path.substr(0, slash);
  std::string_view word =
      slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  // A single segment is first taken as a device. If it is a request word, the two change places:
  // "/current" ends with an empty device and the word "current".
  if (slash == std::string_view::npos && request_kind(device)) std::swap(device, word);
  // One asset: "/asset/ID", or the same under the device's name, "/NAME/asset/ID".
  std::optional<MtcRequestKind> kind;
  if (const std::size_t inner = word.find('/'); inner != std::string_view::npos) {
    // Exactly one segment may follow the asset word, so "/NAME/asset/ID/x" is refused.
    if (request_kind(word.substr(0, inner)) == MtcRequestKind::kAssets &&
        word.find('/', inner + 1) == std::string_view::npos)
      kind = MtcRequestKind::kAsset;
    else
      return Error{"unknown request /" + std::string(path)};
  } else if (request_kind(device) == MtcRequestKind::kAssets && !word.empty()) {
    // In "/asset/ID" the first segment was split off as the device, so it is cleared here to keep
    // "asset" from being checked as a device name.
    kind = MtcRequestKind::kAsset;
    device = {};
  } else {
    kind = word.empty() ? MtcRequestKind::kProbe : request_kind(word);
  }
  if (!kind) return Error{"unknown request /" + std::string(path)};
  request.kind = *kind;
  if (!device.empty()) {
    // Decoding waits until the path is split, so an escaped slash stays within the name:
    // "/a%2Fb/current" asks for device "a/b". A '+' is kept as it is outside the query.
    Result<std::string> name = decode(device, false);
    if (!name) return name.error();
    request.device = std::move(*name);
  }
  return request;
}

std::optional<MtcRequestFault> check_mtc_request(const MtcRequest& request, std::string_view device,
                                                 const ObservationBuffer& buffer) {
  if (request.device && *request.device != device)
    return MtcRequestFault{MtcErrorCode::kNoDevice, "no device named " + *request.device};
  if (request.path) return MtcRequestFault{MtcErrorCode::kUnsupported, "'path' is not supported"};
  // The sequence numbers are made signed to match the request's fields. Compared as unsigned, a
  // negative `at` would become a huge number and the message would no longer follow from a plain
  // range test.
  const auto first = static_cast<std::int64_t>(buffer.first_sequence());
  const auto last = static_cast<std::int64_t>(buffer.last_sequence());
  const auto next = static_cast<std::int64_t>(buffer.next_sequence());
  if (request.at && (*request.at < first || *request.at > last))
    return out_of_range("'at' must be between " + std::to_string(first) + " and " +
                        std::to_string(last));
  // `from` may go up to next_sequence(), whereas `at` stops at last_sequence().
  if (request.from && (*request.from < first || *request.from > next))
    return out_of_range("'from' must be between " + std::to_string(first) + " and " +
                        std::to_string(next));
  if (request.count && *request.count <= 0) return out_of_range("'count' must be at least 1");
  if (request.count && *request.count > static_cast<std::int64_t>(buffer.capacity()))
    return out_of_range("'count' must be at most " + std::to_string(buffer.capacity()));
  // An interval of 0 is accepted, but a heartbeat must be at least 1 ms. Parameters that were not
  // given are skipped.
  for (const auto& [value, name, minimum] : {std::tuple{request.interval_ms, "interval", 0LL},
                                             std::tuple{request.heartbeat_ms, "heartbeat", 1LL}}) {
    if (value && (*value < minimum || *value > kMaxIntervalMs))
      return out_of_range("'" + std::string(name) + "' must be between " + std::to_string(minimum) +
                          " and " + std::to_string(kMaxIntervalMs) + " ms");
  }
  if (request.at && request.interval_ms)
    return MtcRequestFault{MtcErrorCode::kInvalidRequest, "'at' cannot stream"};
  return std::nullopt;
}

// Needs a request that passed check_mtc_request: a negative `from` or `count` would wrap to a huge
// unsigned value here.
MtcSampleRange mtc_sample_range(const MtcRequest& request, const ObservationBuffer& buffer) {
  const auto from =
      request.from ? static_cast<std::uint64_t>(*request.from) : buffer.first_sequence();
  return {from, static_cast<std::uint64_t>(request.count.value_or(kMtcDefaultCount))};
}

}  // namespace q47
