// The message and help texts, written here in UTF-8 as the operator reads them and turned into
// Kamenický bytes by the compiler (_kam), so the program holds only code-page bytes. Blanks at
// the start and end of a line are part of the layout and must stay.
#include "widgets/msg_texts.h"

#include "graphics/kamenicky.h"

namespace q47 {

// The `extern` declarations in the header included above give this constant and the tables below
// external linkage. A namespace-scope `const` defined without one would be private to this source
// file, and the message box could not link to it. The text holds no carriage return, so it is
// drawn as one centred line.
const char* const ComErrMsg = "Obrazovka není aktualizována"_kam;

// The position is the code: `ErrMsg`[20] is "ERROR 20", and the entries at 10 to 19 hold their
// places so that the later texts stay aligned. The number printed is not the index everywhere:
// code 5 shows "ERROR 6a", code 8 "ERROR 6b" and code 9 "ERROR 6c", so look a text up by its
// position. Dropping an entry still compiles, but it moves each later text down one code and
// leaves a null pointer at 50; an entry too many does not compile.
const std::array<const char*, 51> ErrMsg = {
    "POZOR, některá data nebo polohy os \rmohou být změněny"_kam,
    "ERROR 1: Během pohybu os vypnuto"_kam,
    "ERROR 2: Přední poloha \rkuličkového šroubu"_kam,
    "ERROR 3: Zadní poloha \rkuličkového šroubu"_kam,
    "ERROR 4: Chyba kontrolního součtu \rv paměti EPROM"_kam,
    "ERROR 6a: Chyba programu (wdog)"_kam,
    "ERROR 6: Chyba programu (zabloudění)"_kam,
    "ERROR 7: Chyba kontrolního součtu XRAM"_kam,
    "ERROR 6b: Diagnostika zjistila \rchybu funkce"_kam,
    "ERROR 6c: Diagnostika zjistila \rchybu funkce"_kam,
    ""_kam,
    ""_kam,
    ""_kam,
    ""_kam,
    ""_kam,
    ""_kam,
    ""_kam,
    ""_kam,
    ""_kam,
    ""_kam,
    "ERROR 20: Chyba komunikace \rs deskou vstupů/výstupů"_kam,
    "ERROR 21: Cyba potenciometrů"_kam,
    "ERROR 22: Levá krajní poloha stolu"_kam,
    "ERROR 23: Pravá krajní poloha stolu"_kam,
    "ERROR 24: čeká na převzetí příkazu"_kam,
    "ERROR 25: Servo X vypnuto s chybou"_kam,
    "ERROR 26: Servo Z vypnuto s chybou"_kam,
    "ERROR 27: Chyba inicializace serv"_kam,
    "ERROR 28: Chyba nastavování narážek"_kam,
    "ERROR 29: chybný stav stolu (zstav=..)"_kam,
    "ERROR 30: Chyba programu \r(nečekané použití podprogramu)"_kam,
    "ERROR 31: Chyba programu \r(registová banka1)"_kam,
    "ERROR 32: Chyba programu \r(registová banka2)"_kam,
    "ERROR 33: Chyba programu \r(registová banka 3)"_kam,
    "ERROR 34: Chyba encoderu osy X "_kam,
    "ERROR 35: Chyba encoderu osy Z "_kam,
    "ERROR 36: Překročení regulační \rodchylky osy X"_kam,
    "ERROR 37: Překročení regulační \rodchylky osy Z"_kam,
    "ERROR 38: Chyba servo X"_kam,
    "ERROR 39: Chyba servo Z"_kam,
    "ERROR 40: Chyba servo X"_kam,
    "ERROR 41: Chyba servo Z"_kam,
    "ERROR 42: Chybná kontrolní suma \rprvní části EEPROM"_kam,
    "ERROR 43: Chybná kontrolní suma \rdruhé části EEPROM"_kam,
    "ERROR 44:"_kam,
    "ERROR 45: Objížďka je příliš malá"_kam,
    "ERROR 46: Ztráta polohy úvratí \r(chybná kontrolní suma)"_kam,
    "ERROR 47: Chyba EEPROM"_kam,
    "ERROR 48: Chyba orovnávání, požadavek\rna automatické nelze akceptovat"_kam,
    "ERROR 49: Chyba orovnávání"_kam,
    "ERROR 50: Hodnota je mimo\r očekávané hranice."_kam,
};

// Code 103 reads index 3, "Stiskni GO", and the last code, 123, reads index 23. Codes 100 and 101
// carry the same text but are separate codes; merging the two entries would shift each warning
// after them by one.
const std::array<const char*, 24> WarnMsg = {
    "Napájení je vypnuto\rStiskni START a GO"_kam,
    "Napájení je vypnuto\rStiskni START a GO"_kam,
    "Stiskni START a GO"_kam,
    "Stiskni GO"_kam,
    "Čekání 1"_kam,
    "Čekání 2"_kam,
    "Není ve WSP"_kam,
    "Mimo narážky stolu"_kam,
    "KAC = 1 (Signal konec AC je sepnut)"_kam,
    "Program není naprogramován"_kam,
    "Špatný postup"_kam,
    "Ruční koleč o zamčeno"_kam,
    "Kryt zavřen"_kam,
    "Špatné heslo"_kam,
    "Povolení obrábění vypnuto"_kam,
    "Vymenen kotouc?"_kam,
    "Q47 -> PC"_kam,
    "PC -> Q47"_kam,
    "Uspěsný prenos"_kam,
    "Chyba prenosu"_kam,
    "Komunikace navázána"_kam,
    "Nový program"_kam,
    "Probíhá ucení"_kam,
    "Nesoulad konfigurací programu\r displeje a systemu"_kam,
};

// The order must match the rows of the parameter list on the screen, because the row number is the
// index: row 4 is F1, row 16 is ZOFF. The blanks after a carriage return set the second line under
// the first one's explanation, five after "FV = " and six after "Oz1 = ", so a longer or shorter
// parameter name needs its blanks changed too.
const std::array<const char*, 17> HelpB1 = {
    "FV = Konečný průměr obrobku\r     vztažený k absolutní ose A"_kam,
    "X0 = Přídavek na broušení +\r     bezpečnost"_kam,
    "X1 = Konec hrubování"_kam,
    "X2 = Konec broušení"_kam,
    "F1 = Hrubovací rychlost přísuvu"_kam,
    "F2 = Brousicí rychlost"_kam,
    "F3 = Dobrušovací rychlost"_kam,
    "T1 = Vyjiskřování v X1"_kam,
    "T2 = Vyjiskřování v X2"_kam,
    "T3 = Vyjiskřování v nule"_kam,
    "Oz1 = override rychlosti Z\r      do X1 [%]"_kam,
    "Oz2 = override rychlosti Z\r      do X2 [%]"_kam,
    "Oz3 = override rychlosti Z\r      do nuly [%]"_kam,
    "Oo1 = override otáčení vřetene\r      do X1 [%]"_kam,
    "Oo2 = override otáčení vřetene\r      do X2 [%]"_kam,
    "Oo3 = override otáčení vřetene\r      do nuly [%]"_kam,
    "ZOFF = axiální posun v nule"_kam,
};

// The first four rows equal those of `HelpB1`, but the tables part at row 4, where increments
// stand in place of feed rates. Oz1 is therefore row 12 here and row 10 there, and an index for
// one table must not be used with the other.
const std::array<const char*, 18> HelpB2 = {
    "FV = Konečný průměr obrobku\r     vztažený k absolutní ose A"_kam,
    "X0 = Přídavek na broušení +\r     bezpečnost"_kam,
    "X1 = Konec hrubování"_kam,
    "X2 = Konec broušení"_kam,
    "RIN = Hrubovací inkrement "_kam,
    "MIN = Brousicí inkrement"_kam,
    "FIN = Dobrušovací inkrement"_kam,
    "FINC = Rychlost provedení inkrementů"_kam,
    "DW1 = Počet vyjiskřovacích zdvihů\r      v X1"_kam,
    "DW2 = Počet vyjiskřovacích zdvihů\r      v X2"_kam,
    "DW3 = Počet vyjiskřovacích zdvihů\r      v nule"_kam,
    "UVR = Volba uvrati pro přidávání\r 0= v obou, 1= levá, 2= pravá "_kam,
    "Oz1 = override rychlosti Z\r      do X1 [%]"_kam,
    "Oz2 = override rychlosti Z\r      do X2 [%]"_kam,
    "Oz3 = override rychlosti Z\r      do nuly [%]"_kam,
    "Oo1 = override otáčení vřetene\r      do X1 [%]"_kam,
    "Oo2 = override otáčení vřetene\r      do X2 [%]"_kam,
    "Oo3 = override otáčení vřetene\r      do nuly [%]"_kam,
};

// Position n from X0 to X8 sits at row n + 1 because FV takes row 0: X3 is row 4 and X8 is row 9,
// the last.
const std::array<const char*, 10> HelpB5 = {
    "FV = Konečný průměr obrobku\r     vztažený k absolutní ose A"_kam,
    "X0 = Přídavek na broušení +\r     bezpečnost"_kam,
    "X1 = Pozice\r     vztažená k absolutní ose A"_kam,
    "X2 = Pozice\r     vztažená k absolutní ose A"_kam,
    "X3 = Pozice\r     vztažená k absolutní ose A"_kam,
    "X4 = Pozice\r     vztažená k absolutní ose A"_kam,
    "X5 = Pozice\r     vztažená k absolutní ose A"_kam,
    "X6 = Pozice\r     vztažená k absolutní ose A"_kam,
    "X7 = Pozice\r     vztažená k absolutní ose A"_kam,
    "X8 = Pozice\r     vztažená k absolutní ose A"_kam,
};

// Row 0 is the grinding speed and row 1 the spark-out at zero.
const std::array<const char*, 2> HelpB6 = {
    "F = Brousicí rychlost"_kam,
    "T = Vyjiskření v nule"_kam,
};

// The left increment comes before the right one; swapping the two rows would still compile and
// would explain each value as the other side's.
const std::array<const char*, 3> HelpB7 = {
    "INCL = Brousicí inkrement vlevo"_kam,
    "INCR = Brousicí inkrement vpravo"_kam,
    "DW = Počet vyjiskřovacích zdvihů\r     v nule"_kam,
};

// Rows 0 to 9 are the group programs under their own numbers, so program 7 is row 7. The two
// travel values follow at rows 10 and 11, and a new row placed before them would break that match.
const std::array<const char*, 12> HelpB10 = {
    "Skupinový program 0"_kam, "Skupinový program 1"_kam,    "Skupinový program 2"_kam,
    "Skupinový program 3"_kam, "Skupinový program 4"_kam,    "Skupinový program 5"_kam,
    "Skupinový program 6"_kam, "Skupinový program 7"_kam,    "Skupinový program 8"_kam,
    "Skupinový program 9"_kam, "TP = velikost objíždky"_kam, "SPE1 = rychlost přesunu"_kam,
};

// The second line of KAUD starts with seven blanks, the width of "KAUD = ", to stand under the
// explanation.
const std::array<const char*, 3> HelpB11 = {
    "ABI = Orovnávací inkrement"_kam,
    "KAUD = Bezpečnostní vzdálenost pro\r       návrat po orovnání v cyklu"_kam,
    "NXD = Počet orovnání"_kam,
};

// The order matters beyond the list rows: `kMsgModeHelpC` shows the second entry whatever index it
// is given, so the SD text must stay at index 1.
const std::array<const char*, 2> HelpC = {
    "SP  obvodova rychlost"_kam,
    "SD  prumer brusneeho kotouce"_kam,
};

// A single entry, so row 0 is the only index that has help.
const std::array<const char*, 1> HelpJ4 = {
    "Poloha diamantu se nastaví"_kam,
};

// Parameter Pn sits at index n - 1: P1 is 0, P15 is 14 and P59 is 58. Entries with only a label,
// such as "P26 = " at 25, keep that relation for the ones after them and must not be removed. P48
// to P57 give the types of programs Pgm0 to Pgm9, so program k is at index 47 + k.
const std::array<const char*, 59> HelpP = {
    "P1 = BAD X"_kam,
    "P2 = BAD Z"_kam,
    "P3 = Kp X (proporciální složka)"_kam,
    "P4 = Kd X (derivační složka)"_kam,
    "P5 = offset X"_kam,
    "P6 = zrychlovací rampa X"_kam,
    "P7 = zpomalovací rampa X"_kam,
    "P8 = omezení rychlosti X"_kam,
    "P9 = Kp Z (proporciální složka)"_kam,
    "P10 = Kd Z (derivační složka)"_kam,
    "P11 = offset Z"_kam,
    "P12 = zrychlovací rampa Z"_kam,
    "P13 = zpomalovací rampa Z"_kam,
    "P14 = omezení rychlosti Z"_kam,
    "P15 = jazyk"_kam,
    "P16 = nula potenciometrů"_kam,
    "P17 = milimetry / palce"_kam,
    "P18 = měření laserem"_kam,
    "P19 = konfigurace přepínače"_kam,
    "P20 = min. průměr kotouče"_kam,
    "P21 = max. průměr kotouče"_kam,
    "P22 = čitatel převodu Z"_kam,
    "P23 = jmenovatel převodu Z"_kam,
    "P24 = zdvih přísuvu"_kam,
    "P25 = prodlevy v úvratích"_kam,
    "P26 = "_kam,
    "P27 = "_kam,
    "P28 = čitatel převodu X"_kam,
    "P29 = jmenovatel převodu X"_kam,
    "P30 = "_kam,
    "P31 = "_kam,
    "P32 = broušení pod úhlem"_kam,
    "P33 = postupný zápich"_kam,
    "P34 = konkáv / konvex"_kam,
    "P35 = otáčky kotouče"_kam,
    "P36 = "_kam,
    "P37 = sériový přenos"_kam,
    "P38 = "_kam,
    "P39 = podélné vyjiskření"_kam,
    "P40 = "_kam,
    "P41 = "_kam,
    "P42 = "_kam,
    "P43 = "_kam,
    "P44 = "_kam,
    "P45 = "_kam,
    "P46 = "_kam,
    "P47 = "_kam,
    "P48 = typ programu Pgm0"_kam,
    "P49 = typ programu Pgm1"_kam,
    "P50 = typ programu Pgm2"_kam,
    "P51 = typ programu Pgm3"_kam,
    "P52 = typ programu Pgm4"_kam,
    "P53 = typ programu Pgm5"_kam,
    "P54 = typ programu Pgm6"_kam,
    "P55 = typ programu Pgm7"_kam,
    "P56 = typ programu Pgm8"_kam,
    "P57 = typ programu Pgm9"_kam,
    "P58 = "_kam,
    "P59 = "_kam,
};

}  // namespace q47
