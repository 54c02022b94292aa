// The key queue: what the PC's keyboard buffer would hold for the main loop. Each entry is one
// keystroke; an ordinary key carries its character code, an extended key (cursor and function
// keys) the code 0 and its scan code. Reading hands out codes the way the console's key input
// does: an ordinary keystroke gives one code, an extended one gives 0 and then its scan code.
// Like the BIOS buffer it holds 15 keystrokes; a key typed into a full queue is lost.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace q47 {

class KeyQueue {
 public:
  static constexpr std::size_t kCapacity = 15;

  // Queues an ordinary key with its character code (nonzero).
  void push_character(std::uint8_t code);
  // Queues an extended key: the code 0 followed by its scan code.
  void push_extended(std::uint8_t scan_code);

  // True while a code is waiting (including the second code of an extended key).
  bool has_code() const;
  // The next code; 0 when nothing is waiting.
  std::uint8_t read_code();

  // Takes back the newest keystroke when it is the extended key `scan_code` and none of it has
  // been read; true when it did.
  bool take_back_extended(std::uint8_t scan_code);

  void clear();

  // Keystrokes waiting, and the code the main loop acts on for the i-th oldest of them: its
  // character code, or the scan code of an extended key.
  std::size_t size() const { return count_; }
  std::uint8_t acting_code(std::size_t i) const;

 private:
  struct Keystroke {
    std::uint8_t character;  // 0 for an extended key
    std::uint8_t scan_code;
  };
  void push(Keystroke keystroke);

  std::array<Keystroke, kCapacity> entries_{};
  std::size_t head_ = 0;              // index of the oldest keystroke
  std::size_t count_ = 0;             // keystrokes waiting
  bool second_code_pending_ = false;  // the oldest keystroke's 0 has been read
};

}  // namespace q47
