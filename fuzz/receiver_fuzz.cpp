// Fuzzes the frame receiver and the record delivery with arbitrary line bytes, ticks,
// deliveries of the last frame and of every frame since the previous pass (also with arbitrary
// record lengths) and port reopenings (see link_script.h).
// Besides the sanitizers, a small independent model of the receiver runs beside it: after every
// step the receive state, the last good frame, the watchdog, the lost-link flag, the counters
// and, after each delivery, all six records must agree with the model.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "core/terminal_state.h"
#include "link/receiver.h"
#include "link/records.h"
#include "link/tick.h"
#include "link_script.h"

namespace q47::fuzz {
namespace {

// What the receiver should have done, kept with plain ints.
struct Model {
  int state = 0;
  int letter = 0, length = 0, received = 0, sum = 0;
  std::array<u8, 256> payload{};
  std::array<u8, 258> last{};
  std::vector<std::array<u8, 258>> undelivered;  // accepted since the last `deliver_frames`
  int gap = 2;
  int watchdog = 0;
  int lost = 0;
  std::uint64_t bytes = 0, accepted = 0, bad_checksum = 0, bad_letter = 0, gaps = 0;
  std::array<std::array<u8, 89>, 6> records{};

  // The records as the terminal starts with them (InitScr has marked the mode as none yet).
  void take_start_records() {
    const auto start = record_bytes();
    for (std::size_t i = 0; i < records.size(); ++i)
      std::memcpy(records[i].data(), start[i], LEN[i]);
  }

  void byte(u8 d) {
    ++bytes;
    gap = 2;
    switch (state) {
      case 0:
        if (d == 0xAA) sum = d, state = 1;
        break;
      case 1:
        if (d >= 0x55 && d <= 0x5A) {
          letter = d, sum += d, state = 2;
        } else {
          ++bad_letter, state = 0;
        }
        break;
      case 2: length = d, received = 0, sum += d, state = 3; break;
      default:
        sum += d;
        if (received < length) {
          payload[static_cast<std::size_t>(received++)] = d;
          break;
        }
        if (sum % 256 == 0) {
          watchdog = 90, lost = 0, ++accepted;
          last[0] = static_cast<u8>(letter);
          last[1] = static_cast<u8>(length);
          std::memcpy(last.data() + 2, payload.data(), payload.size());
          undelivered.push_back(last);
        } else {
          ++bad_checksum;
        }
        state = 0;
    }
  }

  void tick() {
    if (watchdog > 0) --watchdog;
    if (gap > 0) {
      --gap;
    } else {
      if (state != 0) ++gaps;
      state = 0, gap = 2;
    }
  }

  // Copies from the stored payload: `count` bytes at `offset`, of which the record keeps at
  // most its own length; nothing is read past the 256 stored bytes.
  int copy(const std::array<u8, 258>& frame, int record, int offset, int count) {
    for (int i = 0; i < count && i < LEN[static_cast<std::size_t>(record)] && offset + i < 256;
         ++i) {
      records[static_cast<std::size_t>(record)][static_cast<std::size_t>(i)] =
          frame[static_cast<std::size_t>(2 + offset + i)];
    }
    return offset + count < 256 ? offset + count : 256;
  }

  void deliver_one(const std::array<u8, 258>& frame, const std::array<u8, 6>& lengths) {
    const int first = frame[0] == 'U'   ? 0
                      : frame[0] == 'V' ? 1
                      : frame[0] == 'W' ? 3
                      : frame[0] == 'X' ? 4
                      : frame[0] == 'Y' ? 5
                                        : -1;
    if (first >= 0) {
      const int next = copy(frame, first, 0, lengths[static_cast<std::size_t>(first)]);
      if (first != 5) copy(frame, 2, next, lengths[2]);
    }
  }

  void deliver(const std::array<u8, 6>& lengths) {
    deliver_one(last, lengths);
    if (watchdog == 0) lost = 1;
  }

  // Every frame since the previous call, one by one; the last one again when none came.
  void deliver_all(const std::array<u8, 6>& lengths) {
    if (undelivered.empty()) undelivered.push_back(last);
    for (const auto& frame : undelivered) deliver_one(frame, lengths);
    undelivered.clear();
    if (watchdog == 0) lost = 1;
  }
};

void expect(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "receiver differs from its model: %s\n", what);
  std::abort();
}

void compare(const Model& model, bool after_delivery) {
  expect(comsts == model.state, "receive state");
  expect(dbuf2 == model.last, "last good frame");
  expect(wdog.load() == model.watchdog, "watchdog");
  expect(ComErr.load() == model.lost, "lost-link flag");
  const LinkStats stats = link_stats();
  expect(stats.bytes_received == model.bytes, "bytes counted");
  expect(stats.frames_accepted == model.accepted, "frames accepted");
  expect(stats.frames_bad_checksum == model.bad_checksum, "bad checksums counted");
  expect(stats.frames_bad_letter == model.bad_letter, "bad letters counted");
  expect(stats.frames_gap == model.gaps, "gaps counted");
  if (!after_delivery) return;
  const auto records = record_bytes();
  for (std::size_t i = 0; i < records.size(); ++i) {
    expect(std::memcmp(records[i], model.records[i].data(), LEN[i]) == 0, "records");
  }
}

}  // namespace
}  // namespace q47::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace q47;
  using namespace q47::fuzz;
  reset_terminal_state();
  Model model;
  model.take_start_records();
  std::size_t at = 0;
  const auto line_byte = [&](u8 d) {
    {
      std::lock_guard hold(link_lock);
      Com(d);
    }
    model.byte(d);
  };
  while (at < size) {
    const u8 b = data[at++];
    if (b != kEscape) {
      line_byte(b);
      compare(model, false);
      continue;
    }
    if (at == size) break;
    const u8 op = data[at++];
    if (op == kEscape) {
      line_byte(op);
      compare(model, false);
      continue;
    }
    std::array<u8, 6> lengths = LEN;
    const auto event = static_cast<Event>(op % kEventKinds);
    if (event == Event::deliver_with_lengths || event == Event::deliver_frames_with_lengths) {
      if (size - at < lengths.size()) return 0;
      std::memcpy(lengths.data(), data + at, lengths.size());
      at += lengths.size();
    }
    switch (event) {
      case Event::ticks:
        for (int i = 0; i <= op / kEventKinds; ++i) {
          {
            std::lock_guard hold(link_lock);
            Timer();
          }
          model.tick();
        }
        compare(model, false);
        break;
      case Event::deliver:
      case Event::deliver_with_lengths:
        RecvSts(lengths);
        model.deliver(lengths);
        compare(model, true);
        break;
      case Event::deliver_frames:
      case Event::deliver_frames_with_lengths:
        deliver_frames(lengths);
        model.deliver_all(lengths);
        compare(model, true);
        break;
      case Event::reopen: {
        std::lock_guard hold(link_lock);
        comsts = 0;
        model.state = 0;
        break;
      }
    }
  }
  return 0;
}
