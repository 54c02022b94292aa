// The message and help tables hold Kamenický bytes: decoded back to UTF-8 each text must read
// exactly as the operator text below, blanks at either end included, in the same order.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "widgets/msg_texts.h"

namespace q47 {
namespace {

// Kamenický (KEYBCS2) code points of the bytes 80h to AFh.
constexpr const char* kUpperHalf[48] = {
    "Č", "ü", "é", "ď", "ä", "Ď", "Ť", "č", "ě", "Ě", "Ĺ", "Í", "ľ", "ĺ", "Ä", "Á",
    "É", "ž", "Ž", "ô", "ö", "Ó", "ů", "Ú", "ý", "Ö", "Ü", "Š", "Ľ", "Ý", "Ř", "ť",
    "á", "í", "ó", "ú", "ň", "Ň", "Ů", "Ô", "š", "ř", "ŕ", "Ŕ", "¼", "§", "«", "»",
};

// UTF-8 form of a Kamenický text; a byte the operator texts never use decodes to "<xx>".
std::string decode(const char* text) {
  // Works byte by byte with no state between bytes, so one wrong byte spoils only its own place in
  // the result and the rest of the text stays readable in a failure message.
  std::string out;
  // Stops at the terminating zero and does not check for a null pointer, so the caller has to rule
  // that out first.
  for (const char* p = text; *p != '\0'; ++p) {
    // Plain char may be signed, and then the bytes from 80h up would be negative: they would fail
    // the range tests below and could not serve as an index.
    const auto byte = static_cast<unsigned char>(*p);
    // The carriage return passes unchanged because it is part of the texts: it marks where a
    // message breaks into its second line. The other control bytes and 7Fh fall through to the
    // hexadecimal form.
    if (byte == '\r' || (byte >= 0x20 && byte < 0x7F)) {
      out += static_cast<char>(byte);
    } else if (byte >= 0x80 && byte < 0xB0) {
      // The table starts at byte 80h, so the offset is taken off first: A9h is entry 41, "ř". The
      // upper bound B0h matches its 48 entries, 80h + 48, and both must change together. Each
      // entry is two bytes in UTF-8, so the result can be longer than the source.
      out += kUpperHalf[byte - 0x80];
    } else {
      // The longest form, such as "<b0>", takes four characters and a terminator, so eight bytes
      // are enough.
      char hex[8];
      std::snprintf(hex, sizeof hex, "<%02x>", byte);
      out += hex;
    }
  }
  return out;
}

// Pairs one table of the program with the wording it must decode to. The two sides are matched by
// index alone, so an entry inserted, dropped or moved on one side shifts all that follow it.
struct Table {
  // Only a view: the table stays where the program defines it, and its length comes from the array
  // itself, so the size check sees entries added there.
  std::span<const char* const> texts;
  // Written in UTF-8, while the table holds Kamenický bytes. The comparison is therefore made on
  // the decoded side, and a change of wording has to be made in both places.
  std::vector<std::string> expected;
};

// ComErrMsg is a single pointer and not an array. Its address serves as a table of one entry,
// which lets it go through the same loop as the others.
const char* const* com_err_table() { return &ComErrMsg; }

// Holds the expected wording for each table under the table's name, which also labels the
// failures. Being a map, it is walked in the order of the names and not in the order written here:
// HelpB10 and HelpB11 come before HelpB2.
const std::map<std::string, Table>& tables() {
  // Built at the first call and kept until the program ends. The position of a text matters as
  // much as its wording, since the message box finds texts by number: in ErrMsg the ten empty
  // strings fill the indexes 10 to 19, so that "ERROR 20" stands at index 20. The entries 5 to 9
  // are labelled 6a, 6, 7, 6b and 6c, so there the printed label and the index can differ.
  static const std::map<std::string, Table> all = {
      {"ComErrMsg",
       {std::span<const char* const>(com_err_table(), 1),
        {
            "Obrazovka není aktualizována",
        }}},
      {"ErrMsg",
       {ErrMsg,
        {
            "POZOR, některá data nebo polohy os \rmohou být změněny",
            "ERROR 1: Během pohybu os vypnuto",
            "ERROR 2: Přední poloha \rkuličkového šroubu",
            "ERROR 3: Zadní poloha \rkuličkového šroubu",
            "ERROR 4: Chyba kontrolního součtu \rv paměti EPROM",
            "ERROR 6a: Chyba programu (wdog)",
            "ERROR 6: Chyba programu (zabloudění)",
            "ERROR 7: Chyba kontrolního součtu XRAM",
            "ERROR 6b: Diagnostika zjistila \rchybu funkce",
            "ERROR 6c: Diagnostika zjistila \rchybu funkce",
            "",
            "",
            "",
            "",
            "",
            "",
            "",
            "",
            "",
            "",
            "ERROR 20: Chyba komunikace \rs deskou vstupů/výstupů",
            "ERROR 21: Cyba potenciometrů",
            "ERROR 22: Levá krajní poloha stolu",
            "ERROR 23: Pravá krajní poloha stolu",
            "ERROR 24: čeká na převzetí příkazu",
            "ERROR 25: Servo X vypnuto s chybou",
            "ERROR 26: Servo Z vypnuto s chybou",
            "ERROR 27: Chyba inicializace serv",
            "ERROR 28: Chyba nastavování narážek",
            "ERROR 29: chybný stav stolu (zstav=..)",
            "ERROR 30: Chyba programu \r(nečekané použití podprogramu)",
            "ERROR 31: Chyba programu \r(registová banka1)",
            "ERROR 32: Chyba programu \r(registová banka2)",
            "ERROR 33: Chyba programu \r(registová banka 3)",
            "ERROR 34: Chyba encoderu osy X ",
            "ERROR 35: Chyba encoderu osy Z ",
            "ERROR 36: Překročení regulační \rodchylky osy X",
            "ERROR 37: Překročení regulační \rodchylky osy Z",
            "ERROR 38: Chyba servo X",
            "ERROR 39: Chyba servo Z",
            "ERROR 40: Chyba servo X",
            "ERROR 41: Chyba servo Z",
            "ERROR 42: Chybná kontrolní suma \rprvní části EEPROM",
            "ERROR 43: Chybná kontrolní suma \rdruhé části EEPROM",
            "ERROR 44:",
            "ERROR 45: Objížďka je příliš malá",
            "ERROR 46: Ztráta polohy úvratí \r(chybná kontrolní suma)",
            "ERROR 47: Chyba EEPROM",
            "ERROR 48: Chyba orovnávání, požadavek\rna automatické nelze akceptovat",
            "ERROR 49: Chyba orovnávání",
            "ERROR 50: Hodnota je mimo\r očekávané hranice.",
        }}},
      {"WarnMsg",
       {WarnMsg,
        {
            "Napájení je vypnuto\rStiskni START a GO",
            "Napájení je vypnuto\rStiskni START a GO",
            "Stiskni START a GO",
            "Stiskni GO",
            "Čekání 1",
            "Čekání 2",
            "Není ve WSP",
            "Mimo narážky stolu",
            "KAC = 1 (Signal konec AC je sepnut)",
            "Program není naprogramován",
            "Špatný postup",
            "Ruční koleč o zamčeno",
            "Kryt zavřen",
            "Špatné heslo",
            "Povolení obrábění vypnuto",
            "Vymenen kotouc?",
            "Q47 -> PC",
            "PC -> Q47",
            "Uspěsný prenos",
            "Chyba prenosu",
            "Komunikace navázána",
            "Nový program",
            "Probíhá ucení",
            "Nesoulad konfigurací programu\r displeje a systemu",
        }}},
      {"HelpB1",
       {HelpB1,
        {
            "FV = Konečný průměr obrobku\r     vztažený k absolutní ose A",
            "X0 = Přídavek na broušení +\r     bezpečnost",
            "X1 = Konec hrubování",
            "X2 = Konec broušení",
            "F1 = Hrubovací rychlost přísuvu",
            "F2 = Brousicí rychlost",
            "F3 = Dobrušovací rychlost",
            "T1 = Vyjiskřování v X1",
            "T2 = Vyjiskřování v X2",
            "T3 = Vyjiskřování v nule",
            "Oz1 = override rychlosti Z\r      do X1 [%]",
            "Oz2 = override rychlosti Z\r      do X2 [%]",
            "Oz3 = override rychlosti Z\r      do nuly [%]",
            "Oo1 = override otáčení vřetene\r      do X1 [%]",
            "Oo2 = override otáčení vřetene\r      do X2 [%]",
            "Oo3 = override otáčení vřetene\r      do nuly [%]",
            "ZOFF = axiální posun v nule",
        }}},
      {"HelpB2",
       {HelpB2,
        {
            "FV = Konečný průměr obrobku\r     vztažený k absolutní ose A",
            "X0 = Přídavek na broušení +\r     bezpečnost",
            "X1 = Konec hrubování",
            "X2 = Konec broušení",
            "RIN = Hrubovací inkrement ",
            "MIN = Brousicí inkrement",
            "FIN = Dobrušovací inkrement",
            "FINC = Rychlost provedení inkrementů",
            "DW1 = Počet vyjiskřovacích zdvihů\r      v X1",
            "DW2 = Počet vyjiskřovacích zdvihů\r      v X2",
            "DW3 = Počet vyjiskřovacích zdvihů\r      v nule",
            "UVR = Volba uvrati pro přidávání\r 0= v obou, 1= levá, 2= pravá ",
            "Oz1 = override rychlosti Z\r      do X1 [%]",
            "Oz2 = override rychlosti Z\r      do X2 [%]",
            "Oz3 = override rychlosti Z\r      do nuly [%]",
            "Oo1 = override otáčení vřetene\r      do X1 [%]",
            "Oo2 = override otáčení vřetene\r      do X2 [%]",
            "Oo3 = override otáčení vřetene\r      do nuly [%]",
        }}},
      {"HelpB5",
       {HelpB5,
        {
            "FV = Konečný průměr obrobku\r     vztažený k absolutní ose A",
            "X0 = Přídavek na broušení +\r     bezpečnost",
            "X1 = Pozice\r     vztažená k absolutní ose A",
            "X2 = Pozice\r     vztažená k absolutní ose A",
            "X3 = Pozice\r     vztažená k absolutní ose A",
            "X4 = Pozice\r     vztažená k absolutní ose A",
            "X5 = Pozice\r     vztažená k absolutní ose A",
            "X6 = Pozice\r     vztažená k absolutní ose A",
            "X7 = Pozice\r     vztažená k absolutní ose A",
            "X8 = Pozice\r     vztažená k absolutní ose A",
        }}},
      {"HelpB6",
       {HelpB6,
        {
            "F = Brousicí rychlost",
            "T = Vyjiskření v nule",
        }}},
      {"HelpB7",
       {HelpB7,
        {
            "INCL = Brousicí inkrement vlevo",
            "INCR = Brousicí inkrement vpravo",
            "DW = Počet vyjiskřovacích zdvihů\r     v nule",
        }}},
      {"HelpB10",
       {HelpB10,
        {
            "Skupinový program 0",
            "Skupinový program 1",
            "Skupinový program 2",
            "Skupinový program 3",
            "Skupinový program 4",
            "Skupinový program 5",
            "Skupinový program 6",
            "Skupinový program 7",
            "Skupinový program 8",
            "Skupinový program 9",
            "TP = velikost objíždky",
            "SPE1 = rychlost přesunu",
        }}},
      {"HelpB11",
       {HelpB11,
        {
            "ABI = Orovnávací inkrement",
            "KAUD = Bezpečnostní vzdálenost pro\r       návrat po orovnání v cyklu",
            "NXD = Počet orovnání",
        }}},
      {"HelpC",
       {HelpC,
        {
            "SP  obvodova rychlost",
            "SD  prumer brusneeho kotouce",
        }}},
      {"HelpJ4",
       {HelpJ4,
        {
            "Poloha diamantu se nastaví",
        }}},
      {"HelpP",
       {HelpP,
        {
            "P1 = BAD X",
            "P2 = BAD Z",
            "P3 = Kp X (proporciální složka)",
            "P4 = Kd X (derivační složka)",
            "P5 = offset X",
            "P6 = zrychlovací rampa X",
            "P7 = zpomalovací rampa X",
            "P8 = omezení rychlosti X",
            "P9 = Kp Z (proporciální složka)",
            "P10 = Kd Z (derivační složka)",
            "P11 = offset Z",
            "P12 = zrychlovací rampa Z",
            "P13 = zpomalovací rampa Z",
            "P14 = omezení rychlosti Z",
            "P15 = jazyk",
            "P16 = nula potenciometrů",
            "P17 = milimetry / palce",
            "P18 = měření laserem",
            "P19 = konfigurace přepínače",
            "P20 = min. průměr kotouče",
            "P21 = max. průměr kotouče",
            "P22 = čitatel převodu Z",
            "P23 = jmenovatel převodu Z",
            "P24 = zdvih přísuvu",
            "P25 = prodlevy v úvratích",
            "P26 = ",
            "P27 = ",
            "P28 = čitatel převodu X",
            "P29 = jmenovatel převodu X",
            "P30 = ",
            "P31 = ",
            "P32 = broušení pod úhlem",
            "P33 = postupný zápich",
            "P34 = konkáv / konvex",
            "P35 = otáčky kotouče",
            "P36 = ",
            "P37 = sériový přenos",
            "P38 = ",
            "P39 = podélné vyjiskření",
            "P40 = ",
            "P41 = ",
            "P42 = ",
            "P43 = ",
            "P44 = ",
            "P45 = ",
            "P46 = ",
            "P47 = ",
            "P48 = typ programu Pgm0",
            "P49 = typ programu Pgm1",
            "P50 = typ programu Pgm2",
            "P51 = typ programu Pgm3",
            "P52 = typ programu Pgm4",
            "P53 = typ programu Pgm5",
            "P54 = typ programu Pgm6",
            "P55 = typ programu Pgm7",
            "P56 = typ programu Pgm8",
            "P57 = typ programu Pgm9",
            "P58 = ",
            "P59 = ",
        }}},
  };
  // Handing out a reference is sound because the map is static; the caller gets no copy and cannot
  // change it.
  return all;
}

// Sizes are compared before contents, and each pointer is checked before it is decoded, so a
// damaged table ends in a named failure instead of a read outside the data.
TEST(MessageTexts, DecodeToTheOperatorTexts) {
  for (const auto& [name, table] : tables()) {
    // Has to be an ASSERT: the loop below uses one index for both sides, and with fewer expected
    // texts than table entries it would run past the end of the vector. A mismatch ends the whole
    // test, so tables later in the order of names are then not compared.
    ASSERT_EQ(table.texts.size(), table.expected.size()) << name;
    for (std::size_t i = 0; i < table.texts.size(); ++i) {
      // decode would follow a null pointer, so this too stops the test. An entry without wording
      // must be an empty string, as in ErrMsg, and not null.
      ASSERT_NE(table.texts[i], nullptr) << name << "[" << i << "]";
      // EXPECT lets the loop go on, so one run reports each differing text with its table and
      // index, for instance "ErrMsg[34]". The match is exact: the blank at the end of that entry
      // counts, and so does a byte that decoded to the "<xx>" form.
      EXPECT_EQ(decode(table.texts[i]), table.expected[i]) << name << "[" << i << "]";
    }
  }
}

}  // namespace
}  // namespace q47
