/*
 * Decides which frame is due next and when, from four periodic tasks or, at full rate, from a
 * fixed round of letters. peek() changes nothing and names the same frame until take() or skip()
 * moves on, so each frame needs exactly one of these two calls. Both work out peek() again before
 * they touch the state.
 */
#include "sim/frame_scheduler.h"

#include <algorithm>

#include "link/frame.h"

namespace q47::sim {
namespace {

constexpr std::array<u8, 3> kRecordLetters = {'V', 'W', 'X'};
constexpr std::array<u8, 6> kAllLetters = {'U', 'V', 'W', 'X', 'Y', 'Z'};
// The 0 only fills the place of task 1, whose letter comes from kRecordLetters.
constexpr std::array<u8, 4> kTaskLetters = {'U', 0, 'Y', 'Z'};

// Small offsets spread the frames over the period instead of piling them up at its start.
constexpr std::array<std::chrono::milliseconds, 4> kTaskOffsets = {
    std::chrono::milliseconds{0}, std::chrono::milliseconds{20}, std::chrono::milliseconds{30},
    std::chrono::milliseconds{40}};

}  // namespace

std::chrono::microseconds line_time(std::size_t bytes) {
  return std::chrono::ceil<std::chrono::microseconds>(static_cast<double>(bytes) * kByteTime);
}

std::vector<u8> encode_current(u8 letter, const ControllerRecords& r) {
  switch (letter) {
    case 'U': return frame_u(r.program, r.status);
    case 'V': return frame_v(r.eeprom, r.status);
    case 'W': return frame_w(r.setup, r.status);
    case 'X': return frame_x(r.values, r.status);
    case 'Y': return frame_y(r.machine);
    default: return frame_z();
  }
}

FrameScheduler::FrameScheduler(FrameRates rates) : rates_(rates) {
  const std::array<std::chrono::microseconds, 4> periods = {
      rates.status_period, rates.record_period, rates.machine_period, rates.alive_period};
  for (std::size_t i = 0; i < tasks_.size(); ++i) tasks_[i] = {periods[i], kTaskOffsets[i]};
}

// On a tie the lower index wins, so the status frame goes first.
std::size_t FrameScheduler::earliest() const {
  std::size_t best = 0;
  for (std::size_t i = 1; i < tasks_.size(); ++i) {
    if (tasks_[i].next < tasks_[best].next) best = i;
  }
  return best;
}

FrameScheduler::Next FrameScheduler::peek() const {
  if (rates_.full_rate) return {kAllLetters[full_rate_turn_], line_free_};
  const std::size_t task = earliest();
  const u8 letter = task == 1 ? kRecordLetters[record_turn_] : kTaskLetters[task];
  return {letter, std::max(tasks_[task].next, line_free_)};
}

// Counts from the due time, not the sending time, so delays do not add up: due at 50 ms and sent
// at 55, the next is due at 100. line_free_ has to be updated before this call, because the
// catch-up below compares with it.
void FrameScheduler::advance(std::size_t task) {
  if (task == 1) record_turn_ = (record_turn_ + 1) % kRecordLetters.size();
  Task& t = tasks_[task];
  t.next += t.period;
  // A task that fell behind (a long pause) starts afresh instead of sending a burst.
  if (t.next < line_free_) t.next = line_free_;
}

void FrameScheduler::take(std::chrono::microseconds line_busy) {
  const Next next = peek();
  line_free_ = next.at + line_busy;
  if (rates_.full_rate) {
    full_rate_turn_ = (full_rate_turn_ + 1) % kAllLetters.size();
  } else {
    advance(earliest());
  }
}

// The turn moves on, so a skipped record letter waits a whole round. At full rate the added time,
// 13846 µs for 145 bytes, is what makes the clock advance; without it every skipped frame would be
// due at the same instant.
void FrameScheduler::skip() {
  const Next next = peek();
  if (rates_.full_rate) {
    // The silent line stays free; the next frame is due one status frame's time later.
    line_free_ = next.at + line_time(145);
    full_rate_turn_ = (full_rate_turn_ + 1) % kAllLetters.size();
  } else {
    line_free_ = std::max(line_free_, next.at);
    advance(earliest());
  }
}

}  // namespace q47::sim
