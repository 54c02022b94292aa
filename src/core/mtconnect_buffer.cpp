/*
 * Keeps a machine's observations in a ring under rising sequence numbers and can tell each item's
 * value now or at an earlier sequence. Recording adds only the items that changed. When the ring
 * overwrites an observation, it is first saved as its item's fallen one, so an item that has not
 * changed for long still has a value.
 */
#include "core/mtconnect_buffer.h"

#include <algorithm>
#include <string>

namespace q47 {

MtcTimestamp mtc_timestamp(WallTime at) {
  MtcTimestamp timestamp;
  const std::string text = iso8601_utc(at);
  std::copy_n(text.begin(), std::min(text.size(), std::size_t{24}), timestamp.text.begin());
  return timestamp;
}

// The ring has room for at least one observation per item, so these first values all fit.
ObservationBuffer::ObservationBuffer(std::size_t capacity, WallTime start)
    : ring_(std::max(capacity, kMtcItemCount)) {
  const MtcTimestamp timestamp = mtc_timestamp(start);
  for (const MtcItemInfo& info : mtc_items()) {
    MtcValue value;
    if (info.category != MtcCategory::kCondition) value.value = kUnavailable;
    add(info.item, timestamp, value);
  }
}

void ObservationBuffer::record(WallTime at, const MtcValues& values) {
  // Made at the first change only, so an unchanged pass formats no date, and all changes of one
  // pass share one timestamp.
  std::optional<MtcTimestamp> timestamp;
  for (std::size_t i = 0; i < kMtcItemCount; ++i) {
    if (latest(i).value == values[i]) continue;
    if (!timestamp) timestamp = mtc_timestamp(at);
    add(static_cast<MtcItem>(i), *timestamp, values[i]);
  }
}

void ObservationBuffer::add(MtcItem item, const MtcTimestamp& timestamp, const MtcValue& value) {
  Observation& slot = ring_[next_ % ring_.size()];
  // When the ring is full, the slot of `next_` holds the oldest observation, `first_`.
  if (next_ - first_ == ring_.size()) {
    fallen_[static_cast<std::size_t>(slot.item)] = slot;
    ++first_;
  }
  slot.sequence = next_;
  slot.item = item;
  slot.timestamp = timestamp;
  slot.value = value;  // assigns in place, keeping the strings' storage
  latest_[static_cast<std::size_t>(item)] = next_;
  ++next_;
}

const Observation& ObservationBuffer::latest(std::size_t item) const {
  return latest_[item] < first_ ? *fallen_[item] : at(latest_[item]);
}

std::array<const Observation*, kMtcItemCount> ObservationBuffer::current() const {
  std::array<const Observation*, kMtcItemCount> observations{};
  for (std::size_t i = 0; i < kMtcItemCount; ++i) observations[i] = &latest(i);
  return observations;
}

std::array<const Observation*, kMtcItemCount> ObservationBuffer::current_at(
    std::uint64_t sequence) const {
  std::array<const Observation*, kMtcItemCount> observations{};
  for (std::size_t i = 0; i < kMtcItemCount; ++i)
    if (fallen_[i]) observations[i] = &*fallen_[i];
  // Starting from the fallen values, later observations replace earlier ones up to `sequence`. An
  // item with none by then stays null.
  for (std::uint64_t s = first_; s <= sequence && s < next_; ++s) {
    const Observation& observation = at(s);
    observations[static_cast<std::size_t>(observation.item)] = &observation;
  }
  return observations;
}

}  // namespace q47
