// The terminal's MTConnect servers on one Asio event loop, on a thread of its own (named
// "q47mtc"): the embedded agent (`Q47_MTCONNECT`), which answers GET requests with the
// documents of core/mtconnect_agent.h, and the SHDR adapter (`Q47_SHDR`), which sends every
// agent that connects the whole state and then each change. Either or both run.
//
// The thread takes the machine's state from a MachineStateSlot every sample period, turns it
// into the data items' values and, when one changed, adds the observations to the agent's
// buffer and sends the changes to the SHDR connections. It only reads: nothing reaches the
// controller, and the display loop never waits for it. Both hold their clients to the rules of
// every server (core/client_rules.h, the ClientLimits in ViewLimits), admitted through the shared
// listener (tcp_listener.h): a /sample stream and an SHDR connection are streams, closed when a
// write has not left within the stream lag, and an SHDR connection also when its unsent lines
// would overfill its ShdrOutbox (core/shdr.h).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "common/clock.h"
#include "core/machine_state_slot.h"
#include "core/mtconnect_documents.h"
#include "core/shdr.h"
#include "core/view_access.h"
#include "core/view_requests.h"

namespace q47 {

struct MtconnectSetup {
  std::optional<ListenAddress> agent;
  std::optional<ListenAddress> shdr;
  MtcDevice device;
  std::string sender;  // the host's name, in every document's Header
  // The wall clock's offset from the server's clock at the start; the states published later
  // bring their own.
  std::chrono::nanoseconds wall_minus_mono{};
  // How long an SHDR connection may stay silent before it counts as lost: twice the interval of
  // the PINGs that the PONG asks for.
  std::chrono::milliseconds shdr_silence{2 * kShdrPongMs};
};

// How often the state is taken from the slot: as often as the controller's status frames come.
inline constexpr std::chrono::milliseconds kMtcSamplePeriod{50};

class MtconnectServer {
 public:
  // Listens as `setup` asks (port 0: a free one) and starts the thread; nothing, with the
  // reason in `error`, when an address cannot be had. The streams' and the documents' times are
  // on `clock`, which must outlive the server.
  static std::unique_ptr<MtconnectServer> start(const MtconnectSetup& setup,
                                                const MachineStateSlot& states, const Clock& clock,
                                                std::string& error, const ViewLimits& limits = {});
  ~MtconnectServer();  // stops the thread and closes every connection
  MtconnectServer(const MtconnectServer&) = delete;
  MtconnectServer& operator=(const MtconnectServer&) = delete;

  std::uint16_t agent_port() const;  // 0 when the agent is off
  std::uint16_t shdr_port() const;   // 0 when the adapter is off

  class Impl;

 private:
  explicit MtconnectServer(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace q47
