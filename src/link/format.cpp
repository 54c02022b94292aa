// Number texts: the digits of a magnitude are produced least significant first by division by
// 10 and then written out in reading order after an optional minus sign.
#include "link/format.h"

#include <array>
#include <cstddef>

namespace q47 {
namespace {

enum class Sign { positive, negative };

char shifted(char c, u8 coffs) { return static_cast<char>(static_cast<u8>(c + coffs)); }

// Writes [minus] digits of `magnitude`; with `decimals` = 3 the last three digits follow a point
// and the integer part keeps at least one digit.
void write_number(char* s, Sign sign, std::uint32_t magnitude, int decimals, u8 coffs) {
  std::array<char, 16> reversed{};  // 10 digits, a point, room to spare
  std::size_t n = 0;
  for (int i = 0; i < decimals; ++i) {
    reversed[n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  }
  if (decimals > 0) reversed[n++] = '.';
  do {
    reversed[n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (sign == Sign::negative) *s++ = shifted('-', coffs);
  while (n > 0) *s++ = shifted(reversed[--n], coffs);
  *s = '\0';
}

void write_signed(char* s, std::int32_t value, int decimals, u8 coffs) {
  const auto bits = static_cast<std::uint32_t>(value);
  if (value < 0) {
    write_number(s, Sign::negative, 0u - bits, decimals, coffs);
  } else {
    write_number(s, Sign::positive, bits, decimals, coffs);
  }
}

}  // namespace

std::uint16_t ldd(const u8* d) { return static_cast<std::uint16_t>(d[0] << 8 | d[1]); }

std::int32_t ldt(const u8* t) {
  const std::int32_t raw = t[0] << 16 | t[1] << 8 | t[2];
  return (t[0] & 0x80) != 0 ? raw - 0x1000000 : raw;
}

void b2s(char* s, const u8* b, u8 coffs) { write_number(s, Sign::positive, *b, 0, coffs); }

void c2s(char* s, const u8* c, u8 coffs) {
  write_signed(s, static_cast<std::int8_t>(*c), 0, coffs);
}

void d2s(char* s, const u8* d, u8 coffs) { write_number(s, Sign::positive, ldd(d), 0, coffs); }

void t2s(char* s, const u8* t, u8 coffs) { write_signed(s, ldt(t), 0, coffs); }

void f2s(char* s, const u8* f, u8 coffs) { write_signed(s, ldt(f), 3, coffs); }

void l2s(char* s, std::int32_t l, u8 coffs) { write_signed(s, l, 3, coffs); }

u8 strccpy(char* d, const char* s, char c) {
  u8 count = 0;
  while (*s != '\0' && *s != c) {
    *d++ = *s++;
    ++count;
  }
  *d = '\0';
  return count;
}

void strcpy_(char* d, const char* s) {
  while ((*d++ = *s++) != '\0') {}
}

void strcat_(char* d, const char* s) {
  while (*d != '\0') ++d;
  strcpy_(d, s);
}

}  // namespace q47
