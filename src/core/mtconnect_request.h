// A request to the MTConnect agent, read from the HTTP target: which document, for which device,
// and its parameters. Reading fails only for what the standard calls an invalid request (an
// unknown request, a parameter that is not a whole number); whether the numbers fit the buffer,
// whether the device exists and whether `path` is given are checked against the agent's state
// by `check_mtc_request`.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"
#include "core/mtconnect_buffer.h"
#include "core/mtconnect_documents.h"

namespace q47 {

// kAsset: one asset by its id ("/asset/ID"), which is never found: there are no assets.
enum class MtcRequestKind : std::uint8_t { kProbe, kCurrent, kSample, kAssets, kAsset };

struct MtcRequest {
  MtcRequestKind kind = MtcRequestKind::kProbe;
  std::optional<std::string> device;  // the name before the request, "/NAME/current"
  std::optional<std::int64_t> at;
  std::optional<std::int64_t> from;
  std::optional<std::int64_t> count;
  std::optional<std::int64_t> interval_ms;
  std::optional<std::int64_t> heartbeat_ms;
  bool path = false;  // an XPath filter was asked for
};

inline constexpr std::int64_t kMtcDefaultCount = 100;
inline constexpr std::int64_t kMtcDefaultHeartbeatMs = 10000;

// "/probe", "/current?at=5", "/NAME/sample?from=1&count=10", "/assets", "/" and "/NAME"
// (the probe). Parameters other than at, from, count, interval, heartbeat and path are ignored.
Result<MtcRequest> parse_mtc_request(std::string_view target);

struct MtcRequestFault {
  MtcErrorCode code;
  std::string text;
};

// The error a well-formed request gets from an agent of `device` with `buffer`, or nothing.
std::optional<MtcRequestFault> check_mtc_request(const MtcRequest& request, std::string_view device,
                                                 const ObservationBuffer& buffer);

// The observations a checked `/sample` asks for: from `from`, or the oldest kept; at most
// `count`, or the default.
struct MtcSampleRange {
  std::uint64_t from;
  std::uint64_t count;
};
MtcSampleRange mtc_sample_range(const MtcRequest& request, const ObservationBuffer& buffer);

}  // namespace q47
