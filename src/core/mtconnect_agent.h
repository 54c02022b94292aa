// The embedded MTConnect agent without its sockets: what a request gets (a document and its
// HTTP status, or a stream of samples), how a stream goes on from part to part on the caller's
// clock, how its parts are framed, and the agent's settings from the environment. The server
// (platform/mtconnect_server.h) only moves bytes.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/clock.h"
#include "common/result.h"
#include "core/mtconnect_buffer.h"
#include "core/mtconnect_documents.h"
#include "core/mtconnect_request.h"
#include "core/view_access.h"

namespace q47 {

// What the agent holds while it answers: who it is, its one device and that device's buffer.
struct MtcAgent {
  const MtcAgentInfo& info;
  const MtcDevice& device;
  const ObservationBuffer& buffer;
};

// A `/sample` with `interval`: where it starts, how many observations a part carries at most,
// and how often it looks for new ones and sends an empty part when there are none.
struct MtcStreamPlan {
  std::uint64_t from = 1;
  std::uint64_t count = kMtcDefaultCount;
  std::chrono::milliseconds interval{0};
  std::chrono::milliseconds heartbeat{kMtcDefaultHeartbeatMs};
};

struct MtcAnswer {
  int http_status = 200;                // 200, 400, 404 or 405
  std::optional<MtcStreamPlan> stream;  // a stream starts instead of the document
};

// The answer to a request with `method` and `target` (as sent, "/sample?from=5"): the document
// appended to `out`, or the plan of a stream. Only GET is served (405 otherwise).
MtcAnswer answer_mtc_request(std::string& out, std::string_view method, std::string_view target,
                             const MtcAgent& agent, WallTime now);

// One `/sample` stream. A part is due at the start, then whenever `interval` has passed and new
// observations are there, and after `heartbeat` without any (an empty document with the same
// `nextSequence`). A client that falls so far behind that its next observation has left the
// buffer gets an OUT_OF_RANGE error as its last part.
class MtcSampleStream {
 public:
  enum class Part : std::uint8_t { kNone, kSamples, kHeartbeat, kFallenBehind };

  MtcSampleStream(const MtcStreamPlan& plan, MonoTime start);

  // The part due at `now`, its document appended to `out`; kNone when nothing is due. While a
  // client catches up (the last part was full), the next part is due at once.
  Part next(std::string& out, MonoTime now, const MtcAgent& agent, WallTime wall);

 private:
  MtcStreamPlan plan_;
  std::uint64_t from_;
  MonoTime last_part_{};
  MonoTime last_samples_{};
  bool started_ = false;
  bool catching_up_ = false;
};

// The boundary of every stream's parts, and the HTTP content type that names it.
inline constexpr std::string_view kMtcBoundary = "q47term-mtconnect-part";
inline constexpr std::string_view kMtcStreamType =
    "multipart/mixed;boundary=q47term-mtconnect-part";

// One part of a stream as one HTTP chunk: the chunk's size, the boundary, the part's own
// Content-type and Content-length, the document.
void append_stream_chunk(std::string& out, std::string_view document);

// The Devices file of an agent that collects the machines `names` (one Device each, ids unique
// across the file), as `--mtconnect-devices` prints it on the gateway whose installation is
// `machine_id` (so that two halls' machines of one name have two uuids); fails as mtc_devices
// does.
Result<std::string> mtconnect_devices_file(std::span<const std::string> names,
                                           std::string_view machine_id, std::string_view sender,
                                           WallTime now);

// The observations the agent keeps: a few minutes of a machine whose axes move all the time.
inline constexpr std::size_t kMtcBufferSize = 8192;

// `Q47_MTCONNECT` or `Q47_SHDR` (`variable`) with its value: nothing when unset or empty, the
// address, or why it cannot be one.
Result<std::optional<ListenAddress>> mtc_listen_setting(std::string_view variable,
                                                        const char* value);

// The device's uuid: `configured` (`Q47_MTCONNECT_UUID`) when set; otherwise one derived from
// the installation's machine id and the machine's name, so it stays the same across restarts,
// differs between installations with the same machine name, and between two terminals with
// different names on one PC.
std::string mtc_device_uuid(const char* configured, std::string_view machine_id,
                            std::string_view machine_name);

}  // namespace q47
