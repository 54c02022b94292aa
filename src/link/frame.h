// The frame encoder: letter and payload become the bytes of one frame on the line,
// 0xAA, letter, length N, N payload bytes and a checksum that makes the byte sum of the whole
// frame 0 (mod 256). The controller simulator and the tests build their traffic with it; the
// record helpers lay out each letter's payload as the receiver's delivery expects it.
#pragma once

#include <span>
#include <vector>

#include "link/records.h"

namespace q47 {

inline constexpr u8 kFrameStart = 0xAA;
inline constexpr std::size_t kMaxPayload = 255;

// The checksum byte of a frame with this letter and payload.
u8 frame_checksum(u8 letter, std::span<const u8> payload);

// The whole frame. Throws std::length_error for a payload longer than 255 bytes, which the
// length byte cannot announce.
std::vector<u8> encode_frame(u8 letter, std::span<const u8> payload);

std::vector<u8> frame_u(const data1& program, const data3& status);  // DATA1, DATA3
std::vector<u8> frame_v(const data2& eeprom, const data3& status);   // DATA2, DATA3
std::vector<u8> frame_w(const data4& setup, const data3& status);    // DATA4, DATA3
std::vector<u8> frame_x(const data5& values, const data3& status);   // DATA5, DATA3
std::vector<u8> frame_y(const data6& machine);                       // DATA6
std::vector<u8> frame_z();                                           // sign of life, no payload

}  // namespace q47
