// Texts in the Kamenický code page (KEYBCS2), written as UTF-8 in the source.
//
// The operator texts are stored and drawn as Kamenický bytes. So that the code can keep them as
// readable Czech, a UTF-8 string literal is converted at compile time:
//
//   Text(10, 20, "Přední poloha"_kam, 1, 0);          // const char* to static Kamenický bytes
//   constexpr auto bytes = kamenicky<"Zápich">;        // std::array<char, N> including the NUL
//
// A character the code page (as far as the fonts draw it) lacks, or malformed UTF-8, stops the
// compilation. ASCII 01h..7Fh keeps its code; the letters are those at 80h..A9h and ß at E1h.
//
// clang 14 crashes whenever it prints an expression with `_kam` (in a diagnostic, or a note on
// a std::vector initialized from a braced list of them), so tables of these texts are arrays.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace q47 {

struct KamenickyLetter {
  char32_t unicode;
  std::uint8_t code;
};

// Every non-ASCII character of the code page that the fonts use.
inline constexpr std::array<KamenickyLetter, 43> kKamenickyLetters{{
    {U'Č', 0x80}, {U'ü', 0x81}, {U'é', 0x82}, {U'ď', 0x83}, {U'ä', 0x84}, {U'Ď', 0x85},
    {U'Ť', 0x86}, {U'č', 0x87}, {U'ě', 0x88}, {U'Ě', 0x89}, {U'Ĺ', 0x8A}, {U'Í', 0x8B},
    {U'ľ', 0x8C}, {U'ĺ', 0x8D}, {U'Ä', 0x8E}, {U'Á', 0x8F}, {U'É', 0x90}, {U'ž', 0x91},
    {U'Ž', 0x92}, {U'ô', 0x93}, {U'ö', 0x94}, {U'Ó', 0x95}, {U'ů', 0x96}, {U'Ú', 0x97},
    {U'ý', 0x98}, {U'Ö', 0x99}, {U'Ü', 0x9A}, {U'Š', 0x9B}, {U'Ľ', 0x9C}, {U'Ý', 0x9D},
    {U'Ř', 0x9E}, {U'ť', 0x9F}, {U'á', 0xA0}, {U'í', 0xA1}, {U'ó', 0xA2}, {U'ú', 0xA3},
    {U'ň', 0xA4}, {U'Ň', 0xA5}, {U'Ů', 0xA6}, {U'Ô', 0xA7}, {U'š', 0xA8}, {U'ř', 0xA9},
    {U'ß', 0xE1},
}};

// The Unicode character drawn for a Kamenický code, or 0 where the table has none (below 80h
// the code is ASCII).
constexpr char32_t kamenicky_to_unicode(std::uint8_t code) {
  if (code < 0x80) return code;
  for (const KamenickyLetter& letter : kKamenickyLetters)
    if (letter.code == code) return letter.unicode;
  return 0;
}

namespace kamenicky_detail {

// A string literal as a template argument.
template <std::size_t N>
struct Utf8Literal {
  char bytes[N]{};
  consteval Utf8Literal(const char (&text)[N]) {
    for (std::size_t i = 0; i < N; ++i) bytes[i] = text[i];
  }
};

// Never defined as constexpr: reaching one of these in a constant evaluation is the error.
void malformed_utf8_in_text();
void character_missing_from_kamenicky_code_page();

struct Decoded {
  char32_t unicode;
  std::size_t length;
};

// The two helpers below are constexpr rather than consteval because clang 14 refuses a consteval
// call that takes the calling loop's variables; they are only ever evaluated inside `encode`.
constexpr Decoded decode_utf8(const char* text, std::size_t at, std::size_t end) {
  const auto byte = [&](std::size_t i) -> unsigned {
    if (i >= end) malformed_utf8_in_text();
    return static_cast<unsigned char>(text[i]);
  };
  const unsigned lead = byte(at);
  if (lead < 0x80) return {lead, 1};
  std::size_t length = 0;
  char32_t value = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    value = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    value = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    value = lead & 0x07;
  } else {
    malformed_utf8_in_text();
  }
  for (std::size_t k = 1; k < length; ++k) {
    const unsigned next = byte(at + k);
    if ((next & 0xC0) != 0x80) malformed_utf8_in_text();
    value = (value << 6) | (next & 0x3F);
  }
  return {value, length};
}

constexpr std::uint8_t encode_char(char32_t unicode) {
  if (unicode >= 0x01 && unicode < 0x80) return static_cast<std::uint8_t>(unicode);
  for (const KamenickyLetter& letter : kKamenickyLetters)
    if (letter.unicode == unicode) return letter.code;
  character_missing_from_kamenicky_code_page();
  return 0;
}

// Number of characters before the literal's terminating NUL.
template <Utf8Literal S>
consteval std::size_t char_count() {
  constexpr std::size_t end = sizeof(S.bytes) - 1;
  std::size_t count = 0;
  for (std::size_t at = 0; at < end; at += decode_utf8(S.bytes, at, end).length) ++count;
  return count;
}

template <Utf8Literal S>
consteval std::array<char, char_count<S>() + 1> encode() {
  constexpr std::size_t end = sizeof(S.bytes) - 1;
  std::array<char, char_count<S>() + 1> out{};
  std::size_t n = 0;
  for (std::size_t at = 0; at < end;) {
    const Decoded d = decode_utf8(S.bytes, at, end);
    out[n++] = static_cast<char>(encode_char(d.unicode));
    at += d.length;
  }
  return out;
}

}  // namespace kamenicky_detail

// The Kamenický bytes of a UTF-8 literal, NUL included, in static storage.
template <kamenicky_detail::Utf8Literal S>
inline constexpr std::array<char, kamenicky_detail::char_count<S>() + 1> kamenicky =
    kamenicky_detail::encode<S>();

// "Šířka kotouče"_kam: pointer to the NUL-terminated Kamenický bytes of the literal.
template <kamenicky_detail::Utf8Literal S>
consteval const char* operator""_kam() {
  return kamenicky<S>.data();
}

}  // namespace q47
