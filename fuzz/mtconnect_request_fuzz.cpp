// Fuzzes the MTConnect agent's request handling: the input is an HTTP target, read as a request,
// checked against a device and a buffer that has wrapped round, and answered with the document
// it asks for. Besides the sanitizers, the answers are checked against the rules' promises: a
// request that passes the checks gets its document, one that fails gets an error of 400 or 404.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/mtconnect_documents.h"
#include "core/mtconnect_mapping.h"
#include "core/mtconnect_request.h"

namespace {

using namespace std::chrono_literals;

void require(bool condition) {
  if (!condition) std::abort();
}

struct Agent {
  Agent() : buffer(32, q47::WallTime{}) {
    q47::data3 status{};
    q47::LinkStatus link;
    link.state = q47::LinkState::kConnected;
    q47::MachineStateTracker tracker("bruska");
    for (int pass = 0; pass < 20; ++pass) {
      status.REZIM = static_cast<q47::u8>(pass * 7);
      status.ERROD = static_cast<q47::u8>(pass * 13);
      buffer.record(q47::WallTime{} + pass * 1s,
                    q47::mtc_values(tracker.update(pass * 1s, status, link)));
    }
  }
  q47::MtcAgentInfo info{"fuzz", 1, 32, {}};
  q47::MtcDevice device = q47::mtc_device("bruska", "bruska");
  q47::ObservationBuffer buffer;
  std::string out;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Agent agent;
  const std::string_view target(reinterpret_cast<const char*>(data), size);
  const q47::Result<q47::MtcRequest> request = q47::parse_mtc_request(target);
  agent.out.clear();
  if (!request) {
    require(!request.error().reason.empty());
    q47::append_error_document(agent.out, agent.info, {}, q47::MtcErrorCode::kInvalidRequest,
                               request.error().reason);
    return 0;
  }
  const auto fault = q47::check_mtc_request(*request, agent.device.name, agent.buffer);
  if (fault) {
    const int status = q47::mtc_error_http_status(fault->code);
    require(status == 400 || status == 404);
    q47::append_error_document(agent.out, agent.info, {}, fault->code, fault->text);
    return 0;
  }
  switch (request->kind) {
    case q47::MtcRequestKind::kProbe:
      q47::append_devices_document(agent.out, agent.info, {}, {&agent.device, 1});
      break;
    case q47::MtcRequestKind::kCurrent: {
      std::optional<std::uint64_t> at;
      if (request->at) at = static_cast<std::uint64_t>(*request->at);
      q47::append_current_document(agent.out, agent.info, {}, agent.device, agent.buffer, at);
      break;
    }
    case q47::MtcRequestKind::kSample: {
      const auto [from, count] = q47::mtc_sample_range(*request, agent.buffer);
      const std::uint64_t next = q47::append_sample_document(
          agent.out, agent.info, {}, agent.device, agent.buffer, from, count);
      require(next >= from && next <= agent.buffer.next_sequence() && next - from <= count);
      break;
    }
    case q47::MtcRequestKind::kAssets:
      q47::append_assets_document(agent.out, agent.info, {});
      break;
  }
  require(agent.out.ends_with(">\n"));
  return 0;
}
