// Per-byte frame state machine and record delivery. `msg`, `len`, `ptr` and `chksum` describe
// the frame in progress and are private to this file; `comtmr` (tick.h) is reloaded by every
// byte so that the gap rule only fires on a silent line.
#include "link/receiver.h"

#include <algorithm>
#include <cstring>

#include "link/tick.h"

namespace q47 {

std::mutex link_lock;
u8 comsts = 0;
std::array<u8, 256> dbuf1{};
std::array<u8, 258> dbuf2{};
std::atomic<u8> wdog{0};
std::atomic<u8> ComErr{0};

namespace {

u8 msg = 0;     // letter of the frame being received
u8 len = 0;     // its announced payload length
u8 ptr = 0;     // payload bytes received so far
u8 chksum = 0;  // byte sum of the frame so far, modulo 256
LinkStats stats;

constexpr u8 kStart = 0xAA;
constexpr u8 kWatchdogTicks = 90;

bool is_letter(u8 d) { return d >= 'U' && d <= 'Z'; }

void accept_frame() {
  wdog.store(kWatchdogTicks);
  dbuf2[0] = msg;
  dbuf2[1] = len;
  std::copy(dbuf1.begin(), dbuf1.end(), dbuf2.begin() + 2);
  ComErr.store(0);
  ++stats.frames_accepted;
}

// Which records a letter fills: first the record at `first`, then DATA3 when `with_status`.
struct Delivery {
  int first;  // LEN index, or -1 for none
  bool with_status;
};

Delivery delivery_for(u8 letter) {
  switch (letter) {
    case 'U': return {0, true};
    case 'V': return {1, true};
    case 'W': return {3, true};
    case 'X': return {4, true};
    case 'Y': return {5, false};
    default: return {-1, false};
  }
}

constexpr std::size_t kStatusIndex = 2;  // DATA3 in LEN order

// Copies `count` bytes of the stored payload from `offset` into record `index`, never past
// the record or the stored frame; returns the offset after the copy.
std::size_t copy_record(std::size_t index, std::size_t offset, std::size_t count) {
  constexpr std::size_t kPayloadSize = dbuf2.size() - 2;
  const std::size_t n = std::min({count, std::size_t{LEN[index]}, kPayloadSize - offset});
  std::memcpy(record_bytes()[index], dbuf2.data() + 2 + offset, n);
  return std::min(offset + count, kPayloadSize);
}

}  // namespace

void Com(u8 d) {
  comtmr = 2;
  ++stats.bytes_received;
  switch (comsts) {
    case 0:
      if (d == kStart) {
        chksum = d;
        comsts = 1;
      }
      break;
    case 1:
      if (is_letter(d)) {
        msg = d;
        chksum = static_cast<u8>(chksum + d);
        comsts = 2;
      } else {
        ++stats.frames_bad_letter;
        comsts = 0;
      }
      break;
    case 2:
      len = d;
      ptr = 0;
      chksum = static_cast<u8>(chksum + d);
      comsts = 3;
      break;
    default:
      chksum = static_cast<u8>(chksum + d);
      if (ptr < len) {
        dbuf1[ptr++] = d;
        break;
      }
      if (chksum == 0) {
        accept_frame();
      } else {
        ++stats.frames_bad_checksum;
      }
      comsts = 0;
      break;
  }
}

void RecvSts(const std::array<u8, 6>& lengths) {
  std::lock_guard hold(link_lock);
  const Delivery delivery = delivery_for(dbuf2[0]);
  if (delivery.first >= 0) {
    const auto first = static_cast<std::size_t>(delivery.first);
    const std::size_t next = copy_record(first, 0, lengths[first]);
    if (delivery.with_status) copy_record(kStatusIndex, next, lengths[kStatusIndex]);
  }
  if (wdog.load() == 0) ComErr.store(1);
}

LinkStats link_stats() {
  std::lock_guard hold(link_lock);
  return stats;
}

void count_gap_abandon() { ++stats.frames_gap; }

void reset_receiver() {
  std::lock_guard hold(link_lock);
  comsts = 0;
  msg = len = ptr = chksum = 0;
  dbuf1.fill(0);
  dbuf2.fill(0);
  wdog.store(0);
  ComErr.store(0);
  stats = LinkStats{};
}

}  // namespace q47
