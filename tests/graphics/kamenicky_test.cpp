// The compile-time Kamenický encoder, and the Czech letters of the texts in the fonts.
#include <gtest/gtest.h>

#include <string_view>

#include "graphics/fonts.h"
#include "graphics/kamenicky.h"

namespace q47 {
namespace {

// A hex escape takes in as many hex digits as follow it, so an expected text is split in two
// wherever the next letter is one of a to f: without the split, "\xA9" and "edn" would be read as
// the single escape A9ed.
TEST(Kamenicky, SystemTextsEncodeToTheirCodePageBytes) {
  struct Case {
    std::string_view encoded;
    std::string_view expected;
  };
  const Case cases[] = {
      {"Obrazovka není aktualizována"_kam, "Obrazovka nen\xA1 aktualizov\xA0na"},
      {"Přední poloha"_kam,
       "P\xA9"
       "edn\xA1 poloha"},
      {"Šířka kotouče"_kam,
       "\x9B\xA1\xA9ka kotou\x87"
       "e"},
      {"Objížďka je příliš malá"_kam, "Obj\xA1\x91\x83ka je p\xA9\xA1li\xA8 mal\xA0"},
      {"Čekání 1"_kam,
       "\x80"
       "ek\xA0n\xA1 1"},
      {"ERROR 20: Chyba komunikace \rs deskou vstupů/výstupů"_kam,
       "ERROR 20: Chyba komunikace \rs deskou vstup\x96/v\x98stup\x96"},
      {"Ruční koleč o zamčeno"_kam,
       "Ru\x87n\xA1 kole\x87 o zam\x87"
       "eno"},
      {""_kam, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.encoded, c.expected);
  // The array form keeps a closing zero: six letters at one byte each give size 7, with the zero
  // at index 6.
  static_assert(kamenicky<"Zápich">.size() == 7);
  static_assert(kamenicky<"Zápich">[1] == '\xA0' && kamenicky<"Zápich">[6] == '\0');
}

TEST(Kamenicky, EveryLetterOfTheTableRoundTrips) {
  for (const KamenickyLetter& letter : kKamenickyLetters)
    EXPECT_EQ(kamenicky_to_unicode(letter.code), letter.unicode) << int{letter.code};
  EXPECT_EQ(kamenicky_to_unicode('A'), U'A');
  // A code without an entry, such as 0xB0, yields 0 and not the code itself.
  EXPECT_EQ(kamenicky_to_unicode(0xB0), 0u);
}

// Every accented letter of Czech has a glyph with ink in SMALL and LARGE.
TEST(Kamenicky, CzechLettersHaveGlyphsInSmallAndLarge) {
  const std::string_view letters = "áčďéěíňóřšťúůýžÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ"_kam;
  // Each of these letters takes two bytes in UTF-8, so 30 bytes show that each one became a single
  // code.
  ASSERT_EQ(letters.size(), 30u);
  for (const FontBlock* font : {&SMALL, &LARGE})
    for (const char letter : letters) {
      // Where char is signed, codes from 0x80 up are negative; the cast brings them back to 128 to
      // 255.
      const auto code = static_cast<std::uint8_t>(letter);
      EXPECT_GT(glyph_width(*font, code), 0) << int{code};
      EXPECT_EQ(glyph_height(*font, code), font == &SMALL ? 12 : 24) << int{code};
      bool ink = false;
      for (unsigned row = 0; row < kGlyphRows; ++row) ink = ink || glyph_row(*font, code, row);
      EXPECT_TRUE(ink) << int{code};
    }
}

}  // namespace
}  // namespace q47
