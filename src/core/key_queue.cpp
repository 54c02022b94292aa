/*
 * Keeps keystrokes in a ring: pushes go in behind the newest, and reads take from `head_`. An
 * extended key stays in the ring until its second code is read, with `second_code_pending_`
 * marking the state between.
 */
#include "core/key_queue.h"

namespace q47 {

void KeyQueue::push_character(std::uint8_t code) {
  if (code != 0) push({code, 0});
}

void KeyQueue::push_extended(std::uint8_t scan_code) { push({0, scan_code}); }

void KeyQueue::push(Keystroke keystroke) {
  if (count_ == kCapacity) return;
  // The index wraps: with `head_` 13 and 4 waiting, the new entry goes to 17 % 15 = 2.
  entries_[(head_ + count_) % kCapacity] = keystroke;
  ++count_;
}

bool KeyQueue::has_code() const { return count_ > 0; }

std::uint8_t KeyQueue::read_code() {
  if (count_ == 0) return 0;
  const Keystroke& oldest = entries_[head_];
  if (oldest.character == 0 && !second_code_pending_) {
    second_code_pending_ = true;
    return 0;
  }
  const std::uint8_t code = second_code_pending_ ? oldest.scan_code : oldest.character;
  second_code_pending_ = false;
  head_ = (head_ + 1) % kCapacity;
  --count_;
  return code;
}

// A keystroke whose 0 has already been read still gives its scan code here, so a half-read cursor
// key counts as a step to come.
std::uint8_t KeyQueue::acting_code(std::size_t i) const {
  if (i >= count_) return 0;
  const Keystroke& keystroke = entries_[(head_ + i) % kCapacity];
  return keystroke.character != 0 ? keystroke.character : keystroke.scan_code;
}

bool KeyQueue::take_back_extended(std::uint8_t scan_code) {
  // A lone keystroke whose 0 was read must stay, since the reader is still owed its scan code.
  // With two or more waiting, the newest cannot be the half-read one.
  if (count_ == 0 || (count_ == 1 && second_code_pending_)) return false;
  const Keystroke& newest = entries_[(head_ + count_ - 1) % kCapacity];
  if (newest.character != 0 || newest.scan_code != scan_code) return false;
  --count_;
  return true;
}

void KeyQueue::clear() {
  entries_ = {};
  head_ = 0;
  count_ = 0;
  second_code_pending_ = false;
}

}  // namespace q47
