// The observations of one device as an MTConnect agent keeps them: every change of an item's
// value with its sequence number and time, in a ring of fixed size. The oldest observations
// fall out as new ones come; the value every item had before the oldest kept one is kept aside,
// so the state at any kept sequence number can still be told.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/machine_state.h"
#include "core/mtconnect_mapping.h"

namespace q47 {

// A time as a Streams document and SHDR write it: "2026-12-25T08:00:00.000Z".
struct MtcTimestamp {
  std::array<char, 25> text{};
  std::string_view view() const { return {text.data(), 24}; }
};
MtcTimestamp mtc_timestamp(WallTime at);

struct Observation {
  std::uint64_t sequence = 0;
  MtcItem item = MtcItem::kAvailability;
  MtcTimestamp timestamp;
  MtcValue value;
};

class ObservationBuffer {
 public:
  // Starts with every item UNAVAILABLE at `start`, as sequence numbers 1 onwards. `capacity`
  // is at least the number of items.
  ObservationBuffer(std::size_t capacity, WallTime start);

  // Adds an observation for every item whose value differs from its latest one.
  void record(WallTime at, const MtcValues& values);

  std::size_t capacity() const { return ring_.size(); }
  std::uint64_t first_sequence() const { return first_; }
  std::uint64_t last_sequence() const { return next_ - 1; }
  std::uint64_t next_sequence() const { return next_; }

  // The observation with sequence number `sequence`, which must lie in [first, last].
  const Observation& at(std::uint64_t sequence) const { return ring_[sequence % ring_.size()]; }

  // The latest observation of every item.
  std::array<const Observation*, kMtcItemCount> current() const;
  // The observation of every item that was current at `sequence` (in [first, last]); null for
  // an item that had none yet.
  std::array<const Observation*, kMtcItemCount> current_at(std::uint64_t sequence) const;

 private:
  const Observation& latest(std::size_t item) const;
  void add(MtcItem item, const MtcTimestamp& timestamp, const MtcValue& value);

  std::vector<Observation> ring_;
  std::uint64_t first_ = 1;
  std::uint64_t next_ = 1;
  std::array<std::uint64_t, kMtcItemCount> latest_{};  // sequence of each item's latest
  // Each item's latest observation among those that have fallen out of the ring.
  std::array<std::optional<Observation>, kMtcItemCount> fallen_{};
};

}  // namespace q47
