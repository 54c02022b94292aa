// Shared pieces of the link tests: helpers that feed bytes and ticks the way the platform threads
// do, and views of the records as bytes.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <span>
#include <vector>

#include "link/panel_state.h"
#include "link/receiver.h"
#include "link/records.h"
#include "link/tick.h"
#include "link/transmitter.h"

namespace q47::test {

inline void feed(std::span<const u8> bytes) {
  std::lock_guard hold(link_lock);
  for (const u8 b : bytes) Com(b);
}

inline void ticks(int count) {
  for (int i = 0; i < count; ++i) {
    std::lock_guard hold(link_lock);
    Timer();
  }
}

template <typename Record>
std::vector<u8> bytes_of(const Record& record) {
  const auto* p = reinterpret_cast<const u8*>(&record);
  return {p, p + sizeof record};
}

// Bytes first, first + 1, ... (mod 256).
inline std::vector<u8> pattern(std::size_t size, u8 first) {
  std::vector<u8> out(size);
  for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<u8>(first + i);
  return out;
}

// A sink that keeps every message sent, in order.
class SentMessages : public MessageSink {
 public:
  void take(std::span<const u8> message) override {
    messages.emplace_back(message.begin(), message.end());
  }
  // Every byte sent, in order.
  std::vector<u8> bytes() const {
    std::vector<u8> all;
    for (const auto& message : messages) all.insert(all.end(), message.begin(), message.end());
    return all;
  }

  std::vector<std::vector<u8>> messages;
};

}  // namespace q47::test
