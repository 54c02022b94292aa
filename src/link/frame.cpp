/*
 * Builds complete frames in memory: the record helpers flatten their structs into a payload, and
 * encode_frame wraps it with header and checksum. The structs' memory layout is therefore the line
 * format.
 */
#include "link/frame.h"

#include <algorithm>
#include <stdexcept>

namespace q47 {
namespace {

template <typename Record>
std::span<const u8> bytes_of(const Record& record) {
  // A view, not a copy: it is valid only while the record lives, and any padding in the record
  // would be sent too.
  return {reinterpret_cast<const u8*>(&record), sizeof record};
}

template <typename Record>
std::vector<u8> with_status(u8 letter, const Record& first, const data3& status) {
  std::vector<u8> payload(bytes_of(first).begin(), bytes_of(first).end());
  payload.insert(payload.end(), bytes_of(status).begin(), bytes_of(status).end());
  return encode_frame(letter, payload);
}

}  // namespace

u8 frame_checksum(u8 letter, std::span<const u8> payload) {
  // For frame Z the sum is 0xAA + 0x5A + 0 = 0x104, so the checksum is 0xFC and the total 0x200.
  unsigned sum = kFrameStart + letter + static_cast<u8>(payload.size());
  for (const u8 b : payload) sum += b;
  return static_cast<u8>(0u - sum);
}

std::vector<u8> encode_frame(u8 letter, std::span<const u8> payload) {
  // Checked before the length is narrowed to a byte, where 256 would become 0.
  if (payload.size() > kMaxPayload) throw std::length_error("frame payload over 255 bytes");
  // Sized once: start, letter and length, the payload, the checksum.
  std::vector<u8> frame(payload.size() + 4);
  frame[0] = kFrameStart;
  frame[1] = letter;
  frame[2] = static_cast<u8>(payload.size());
  std::copy(payload.begin(), payload.end(), frame.begin() + 3);
  frame.back() = frame_checksum(letter, payload);
  return frame;
}

std::vector<u8> frame_u(const data1& program, const data3& status) {
  return with_status('U', program, status);
}
std::vector<u8> frame_v(const data2& eeprom, const data3& status) {
  return with_status('V', eeprom, status);
}
std::vector<u8> frame_w(const data4& setup, const data3& status) {
  return with_status('W', setup, status);
}
std::vector<u8> frame_x(const data5& values, const data3& status) {
  return with_status('X', values, status);
}
std::vector<u8> frame_y(const data6& machine) { return encode_frame('Y', bytes_of(machine)); }
std::vector<u8> frame_z() { return encode_frame('Z', {}); }

}  // namespace q47
