// The SHDR side of MTConnect, by which an adapter feeds an agent: the lines that carry the item
// values, and the agent's lines the adapter must answer. Lines end in LF; a line is a timestamp
// and `|`-separated pairs of key and value. Plain values share one line; each condition stands
// alone on its own, as SHDR version 1 requires.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/mtconnect_buffer.h"
#include "core/mtconnect_mapping.h"

namespace q47 {

// How often the agent is asked to ping, in its PONG answer.
inline constexpr int kShdrPongMs = 10000;

// The whole state, for a new connection: one line with every plain value, then one line per
// condition.
void append_shdr_snapshot(std::string& out, const MtcTimestamp& at, const MtcValues& values);

// The lines for what changed from `before` to `after`; nothing when nothing did. A condition
// that moves from one active code to another is cleared first, since the agent would otherwise
// keep both codes active.
void append_shdr_changes(std::string& out, const MtcTimestamp& at, const MtcValues& before,
                         const MtcValues& after);

// The lines waiting for one agent while a write to it is on its way, at most `limit` bytes. An
// agent that lets more pile up has fallen behind and is dropped (it reconnects and gets the whole
// state again), so a client that never reads holds at most this much.
class ShdrOutbox {
 public:
  static constexpr std::size_t kDefaultLimit = 64 * 1024;

  explicit ShdrOutbox(std::size_t limit = kDefaultLimit) : limit_(limit) {}

  // Adds the lines; false, keeping nothing more, when they would make it exceed the limit.
  bool add(std::string_view lines);
  bool empty() const { return waiting_.empty(); }
  // Moves every waiting line into `sending`, which it replaces.
  void take(std::string& sending);

 private:
  std::size_t limit_;
  std::string waiting_;
};

// Reads what an agent sends to the adapter and gives the answers. An agent sends "* PING"
// (answered "* PONG 10000"); every other line is taken and ignored. A line longer than
// `kMaxLine` is dropped up to its end, so no input makes the reader grow without bound.
class ShdrInput {
 public:
  static constexpr std::size_t kMaxLine = 1024;

  // Takes bytes as they arrive and appends the answers they call for to `replies`; returns the
  // number of PINGs among them.
  std::size_t feed(std::string_view bytes, std::string& replies);

 private:
  std::string line_;
  bool overlong_ = false;
};

}  // namespace q47
