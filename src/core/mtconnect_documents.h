// The MTConnect 2.5 documents of the terminal, as pure functions that append XML to a string the
// caller keeps (so a server that answers many requests reuses one buffer): the Devices document
// for one or more machines, the Streams documents of `/current` and `/sample` from an
// observation buffer, the Error documents, and the (always empty) Assets document.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "core/mtconnect_buffer.h"

namespace q47 {

// One machine as an MTConnect device.
struct MtcDevice {
  std::string name;  // the machine name, made safe
  std::string uuid;
  std::string id;  // the Device's id, and the start of every element id inside it
};

// A machine name as MTConnect may carry it in names, paths and topics: ASCII letters, digits,
// '-', '_' and '.' stay, every other byte becomes '_'; at most 64 characters; "q47" for none.
std::string mtc_safe_name(std::string_view name);

// A uuid that depends only on `seed`: the same seed gives the same uuid on every start.
std::string mtc_uuid(std::string_view seed);

// One device, with the uuid from `uuid_seed`.
MtcDevice mtc_device(std::string_view name, std::string_view uuid_seed);

// A device per machine name, in order, each name cleaned as Q47_NAME is (clean_machine_name),
// with ids unique across the list and each uuid seeded by `uuid_seed` (the installation) and the
// name. Fails for an empty list, a name that is empty once cleaned, and two names that are the
// same once made safe.
Result<std::vector<MtcDevice>> mtc_devices(std::span<const std::string> names,
                                           std::string_view uuid_seed);

// What every document's Header says about the agent.
struct MtcAgentInfo {
  std::string_view sender;  // the host's name
  std::uint64_t instance_id = 0;
  std::size_t buffer_size = 0;
  MtcTimestamp device_model_change_time;  // when the devices were set up: the agent's start
};

void append_devices_document(std::string& out, const MtcAgentInfo& agent, WallTime now,
                             std::span<const MtcDevice> devices);

// `/current`: the latest observation of every item; with `at`, those current at that sequence
// number (which the caller has checked lies in [first, last]).
void append_current_document(std::string& out, const MtcAgentInfo& agent, WallTime now,
                             const MtcDevice& device, const ObservationBuffer& buffer,
                             std::optional<std::uint64_t> at = {});

// `/sample`: the observations from `from` (checked to lie in [first, next]), at most `count`.
// Returns the next sequence number after those written, as the Header's `nextSequence` says.
std::uint64_t append_sample_document(std::string& out, const MtcAgentInfo& agent, WallTime now,
                                     const MtcDevice& device, const ObservationBuffer& buffer,
                                     std::uint64_t from, std::uint64_t count);

enum class MtcErrorCode : std::uint8_t {
  kOutOfRange,
  kInvalidRequest,
  kNoDevice,
  kUnsupported,
  kAssetNotFound,
};

std::string_view mtc_error_code_name(MtcErrorCode code);
// The HTTP status that goes with an error: 400 or 404.
int mtc_error_http_status(MtcErrorCode code);

void append_error_document(std::string& out, const MtcAgentInfo& agent, WallTime now,
                           MtcErrorCode code, std::string_view text);

void append_assets_document(std::string& out, const MtcAgentInfo& agent, WallTime now);

}  // namespace q47
