// The frame receiver and the record delivery.
// The serial side hands every received byte to `Com`, which assembles frames
// (0xAA, letter "U".."Z", length N, N payload bytes, checksum making the byte sum 0) in `dbuf1`
// and, on a good checksum, copies the whole frame into `dbuf2` and restarts the watchdog. Once
// per pass the main loop calls `RecvSts`, which copies the last good frame into the records
// named by its letter and raises `ComErr` when the watchdog has run out.
//
// `link_lock` stands in for "interrupts held off": whoever calls `Com` or `Timer` (tick.h) holds
// it for the call, and `RecvSts` takes it for its copy, so the three never interleave.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

#include "link/records.h"

namespace q47 {

extern std::mutex link_lock;

// Receive state: 0 waiting for a start byte, 1 start seen, 2 letter seen, 3 payload and
// checksum. Reset to 0 by the gap rule of `Timer` and when the port is opened.
extern u8 comsts;

// Payload of the frame being received, from index 0. Never cleared: bytes beyond the current
// payload keep what earlier frames left there.
extern std::array<u8, 256> dbuf1;

// The last good frame: [0] its letter, [1] its announced length, [2..257] all of `dbuf1` as it
// stood at acceptance. All zero before the first good frame (letter 0 matches no message).
extern std::array<u8, 258> dbuf2;

// Link watchdog in ticks: 90 on every good frame, counted down to 0 by `Timer`.
extern std::atomic<u8> wdog;

// 1 while the link counts as lost (no good frame for 90 ticks), 0 otherwise.
extern std::atomic<u8> ComErr;

// The records a frame of each letter "U".."Z" fills, in its payload's order: the record at
// `first` (an index into LEN, -1 for none), then DATA3 when `with_status`.
struct LetterRecords {
  int first;
  bool with_status;
};
inline constexpr std::size_t kStatusRecord = 2;  // DATA3 in LEN order
inline constexpr std::array<LetterRecords, 6> kLetterRecords = {{
    {0, true},    // U: DATA1, DATA3
    {1, true},    // V: DATA2, DATA3
    {3, true},    // W: DATA4, DATA3
    {4, true},    // X: DATA5, DATA3
    {5, false},   // Y: DATA6
    {-1, false},  // Z: sign of life, no records
}};

// Advances the receiver by one received byte. The caller holds `link_lock`.
void Com(u8 d);

// Copies the last good frame into the records by its letter, the full lengths given by
// `lengths` (the main loop passes `LEN`), and sets `ComErr` when `wdog` is 0. Takes
// `link_lock` for the whole call.
void RecvSts(const std::array<u8, 6>& lengths);

// Delivers every good frame accepted since the previous call, in arrival order, then applies
// the watchdog rule as `RecvSts` does, all under one hold of `link_lock`; with no new frame it
// delivers the last good frame again, exactly like `RecvSts`. Frames can follow each other
// faster than the main loop's passes. A letter always fills the same records, so delivering
// the newest frame of each letter in arrival order leaves the records as delivering every
// frame would.
void deliver_frames(const std::array<u8, 6>& lengths);

// Counters of what the receiver did with the line, for the terminal's link report.
struct LinkStats {
  std::uint64_t bytes_received = 0;
  std::uint64_t frames_accepted = 0;
  std::uint64_t frames_bad_checksum = 0;  // complete frames dropped by their checksum
  std::uint64_t frames_bad_letter = 0;    // abandoned: the byte after 0xAA was no letter
  std::uint64_t frames_gap = 0;           // abandoned: line silent in the middle of a frame
};

// A consistent copy of the counters; takes `link_lock`.
LinkStats link_stats();

// Counts a frame abandoned by the gap rule. Called by `Timer` with `link_lock` held.
void count_gap_abandon();

// Puts the receiver, its buffers, `wdog`, `ComErr` and the counters back to their start values.
void reset_receiver();

}  // namespace q47
