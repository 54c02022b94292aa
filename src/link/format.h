// Decoding of the controller's big-endian numbers and their decimal texts.
// Records keep numbers as received (most significant byte first); screens decode them here at the
// moment they draw. Each formatter writes a NUL-terminated text to the start of the caller's
// buffer (at least 16 bytes) and adds the character offset `coffs` (modulo 256) to every
// character it writes: 0 gives plain digits, minus and point, 0x80 the fonts' compact number
// glyphs at 0xB0..0xB9, 0xAD (minus) and 0xAE (point).
#pragma once

#include <cstdint>

#include "link/records.h"

namespace q47 {

// Value of a u16be field: byte0 * 256 + byte1.
std::uint16_t ldd(const u8* d);
inline std::uint16_t ldd(const u16be& d) { return ldd(d.data()); }

// Value of an s24be field: three-byte two's complement, -8388608 .. 8388607.
std::int32_t ldt(const u8* t);
inline std::int32_t ldt(const s24be& t) { return ldt(t.data()); }

void b2s(char* s, const u8* b, u8 coffs);     // u8 field, whole number
void c2s(char* s, const u8* c, u8 coffs);     // s8 field, whole number
void d2s(char* s, const u8* d, u8 coffs);     // u16be field, whole number
void t2s(char* s, const u8* t, u8 coffs);     // s24be field, whole number
void f2s(char* s, const u8* f, u8 coffs);     // s24be field in thousandths: three decimals
void l2s(char* s, std::int32_t l, u8 coffs);  // 32-bit value in thousandths: three decimals

// Copies `s` into `d` up to its terminator or the stop character `c` (not copied), terminates
// `d` and returns the number of characters copied (8-bit: the source must stop within 255).
u8 strccpy(char* d, const char* s, char c);
void strcpy_(char* d, const char* s);  // d becomes a copy of s
void strcat_(char* d, const char* s);  // s is appended to d

}  // namespace q47
