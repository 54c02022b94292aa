// Fuzzes the MTConnect agent's request handling: the input is an HTTP target, answered as the
// agent answers it, against a device and a buffer that has wrapped round. Besides the
// sanitizers, the answers are checked against the rules' promises: a document or an error of
// 400 or 404, and for a stream, parts that are whole documents.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/mtconnect_agent.h"
#include "core/mtconnect_documents.h"
#include "core/mtconnect_mapping.h"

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
  const q47::MtcAgent view{agent.info, agent.device, agent.buffer};
  agent.out.clear();
  const q47::MtcAnswer answer = q47::answer_mtc_request(agent.out, "GET", target, view, {});
  require(answer.http_status == 200 || answer.http_status == 400 || answer.http_status == 404);
  if (!answer.stream) {
    require(agent.out.ends_with(">\n"));
    return 0;
  }
  // A stream: its parts over a few steps of its clock, each a whole document that never goes
  // beyond the buffer.
  require(agent.out.empty() && answer.http_status == 200);
  q47::MtcSampleStream stream(*answer.stream, 0s);
  for (int step = 0; step < 4; ++step) {
    agent.out.clear();
    const auto part = stream.next(agent.out, step * 10s, view, {});
    require(part == q47::MtcSampleStream::Part::kNone || agent.out.ends_with(">\n"));
  }
  return 0;
}
