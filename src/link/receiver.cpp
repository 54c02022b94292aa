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

// The newest good frame of each letter "U".."Z" (a copy of `dbuf2` at its acceptance) with its
// place in the count of accepted frames; frames counted up to `delivered_up_to` are delivered.
struct NewestFrame {
  std::uint64_t number = 0;
  std::array<u8, 258> frame{};
};
std::array<NewestFrame, 6> newest_by_letter;
std::uint64_t delivered_up_to = 0;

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
  NewestFrame& newest =
      newest_by_letter[static_cast<std::size_t>(msg - 'U') % newest_by_letter.size()];
  newest.number = stats.frames_accepted;
  newest.frame = dbuf2;
}

// The records the stored frame's letter fills; none for a byte that is no letter (the stored
// frame is all zero before the first good one).
LetterRecords delivery_for(u8 letter) {
  if (!is_letter(letter)) return {-1, false};
  return kLetterRecords[static_cast<std::size_t>(letter - 'U')];
}

// Copies `count` bytes of the stored payload of `frame` from `offset` into record `index`,
// never past the record or the stored frame; returns the offset after the copy.
std::size_t copy_record(const std::array<u8, 258>& frame, std::size_t index, std::size_t offset,
                        std::size_t count) {
  constexpr std::size_t kPayloadSize = std::tuple_size_v<std::array<u8, 258>> - 2;
  const std::size_t n = std::min({count, std::size_t{LEN[index]}, kPayloadSize - offset});
  std::memcpy(record_bytes()[index], frame.data() + 2 + offset, n);
  return std::min(offset + count, kPayloadSize);
}

// Copies a stored frame (letter, length, payload as in `dbuf2`) into the records its letter
// names. The caller holds `link_lock`.
void deliver(const std::array<u8, 258>& frame, const std::array<u8, 6>& lengths) {
  const LetterRecords delivery = delivery_for(frame[0]);
  if (delivery.first < 0) return;
  const auto first = static_cast<std::size_t>(delivery.first);
  const std::size_t next = copy_record(frame, first, 0, lengths[first]);
  if (delivery.with_status) copy_record(frame, kStatusRecord, next, lengths[kStatusRecord]);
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
  deliver(dbuf2, lengths);
  if (wdog.load() == 0) ComErr.store(1);
}

void deliver_frames(const std::array<u8, 6>& lengths) {
  std::lock_guard hold(link_lock);
  bool delivered = false;
  for (;;) {  // the newest frames of the letters, oldest first
    const NewestFrame* next = nullptr;
    for (const NewestFrame& newest : newest_by_letter) {
      if (newest.number > delivered_up_to && (next == nullptr || newest.number < next->number)) {
        next = &newest;
      }
    }
    if (next == nullptr) break;
    deliver(next->frame, lengths);
    delivered_up_to = next->number;
    delivered = true;
  }
  if (!delivered) deliver(dbuf2, lengths);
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
  newest_by_letter = {};
  delivered_up_to = 0;
}

}  // namespace q47
