// The controller's records: one static instance of each, overwritten byte for byte from the
// payload of the last good frame (see receiver.h). Multi-byte numbers stay in the controller's
// byte order (most significant first) and are decoded where they are shown (format.h).
// Every type is a plain byte image: the field offsets are part of the serial protocol.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace q47 {

using u8 = std::uint8_t;
using s24be = std::array<u8, 3>;  // three-byte two's complement, most significant byte first
using u16be = std::array<u8, 2>;  // two-byte unsigned, most significant byte first
using text16 = std::array<u8, 16>;

// Values of the current grinding-cycle program.
struct data1 {
  s24be OSA;            // not read
  s24be UCP;            // not read
  s24be X0;             // thousandths, "X0="
  u8 T1;                // "T1=", "DW1=", "T=", "DW="; dwell screens write TCH_STAV here
  u8 T2;                // "T2=", "DW2="
  s24be FV;             // thousandths, "FV="
  u8 T3;                // "T3=", "DW3="
  u8 PD;                // not read
  u16be F1;             // "F1=", "RIN=", "F="; its second byte alone is s8 "INCL="
  u16be F2;             // "F2=", "MIN="; its second byte alone is s8 "INCR="
  u16be F3;             // "F3=", "FIN="
  u16be F4;             // "FINC="
  s24be X1;             // thousandths, "X1="
  s24be X2;             // thousandths, "X2="
  u8 T4;                // not read
  s24be X3;             // not read
  u8 REC;               // not read
  u8 UVR;               // "UVR="
  u8 AXIA;              // not read
  u8 ORZ1, ORZ2, ORZ3;  // "Oz1=" .. "Oz3="
  u8 OOT1, OOT2, OOT3;  // "Oo1=" .. "Oo3="
  s24be LUNP2;          // thousandths, "ZOFF="
  s24be OFFS;           // whole number, axis display window "Offset"
  s24be XSAC;           // not read
};

// Image of the controller's parameter memory; read only through the parameter-screen table.
struct data2 {
  std::array<u8, 75> EEPROM;
};

// Machine status; arrives with every frame but "Y" and "Z".
struct data3 {
  s24be ZOSX;  // Z bar graph reference
  s24be XOSX;  // axis display reference
  s24be LKON;  // Z bar graph: LKON - PKON is the graph's full width
  s24be PKON;
  u8 HYDR;       // bits: 0x01 holds the shown X; 0x01|0x02 select axis labels
  s24be LUSTUL;  // Z bar graph marks
  s24be PUSTUL;
  s24be LUOROV;
  s24be PUOROV;
  s24be UCTAX;  // not read
  s24be XABS;
  s24be VABS;
  u8 OVRD;     // window "Override"
  u8 ERROD;    // error or warning code, 0 = none
  u8 REZIM;    // controller mode: selects the screen
  u8 PROGRAM;  // program number: selects the screen variant
  u8 TCH_STAV;
  u8 AUT_STAV;
  u8 PARAMETR;  // index of the selected parameter
  u8 ZSTAV;     // diagnostic line only
  s24be XOSA;   // thousandths, X position
  s24be ZOSA;   // thousandths, Z position
  u8 TLAC;      // bits tested by the screens; 0x40 selects VABS as reference
  u8 BITY;      // bit 0x01 message box, 0x02 program screen
  u8 TYP_PGM;   // program type bits
  u8 UVRATE;    // bits 0x08..0x80
  u8 TIMEUVL;   // seconds
  u8 TIMEUVP;   // seconds
  s24be VAR;
  text16 LCD1;  // controller's character display, first line
  text16 LCD2;  // second line
};

struct data4 {
  std::array<u8, 33> XRAM;   // not read
  u8 HRDL;                   // not read
  u8 PHRDL;                  // not read
  std::array<u8, 10> THRDL;  // ten codes shown as texts on the setup screen
  s24be B_POINT;             // thousandths, "TP="
  u8 SPEED_HRDL;             // zero or non-zero, "SPE1="
  s24be DAP;                 // not read
};

struct data5 {
  std::array<u8, 33> XRAM;                                    // not read
  u8 ABI;                                                     // "ABI="
  u8 KAUD;                                                    // "KAUD="
  u8 NXD;                                                     // "NXD="
  u8 NXK, ABI1, KAUD1, NXD1, ABI2, KAUD2, NXD2, BACK_O, ABT;  // not read
  std::array<u8, 7> DUMMY;                                    // not read
};

struct data6 {
  u8 KOLEC, OSAZ, SERIAL, KOTOUC;
  u8 ZPUVR;  // 1: the status and bar-graph displays show the dwell times
  u8 PX_MER, AX_MER, XPALCE;
};

static_assert(sizeof(data1) == 52 && sizeof(data2) == 75 && sizeof(data3) == 89);
static_assert(sizeof(data4) == 52 && sizeof(data5) == 52 && sizeof(data6) == 8);
static_assert(offsetof(data1, X0) == 6 && offsetof(data1, FV) == 11 && offsetof(data1, F1) == 16);
static_assert(offsetof(data1, X1) == 24 && offsetof(data1, UVR) == 35 &&
              offsetof(data1, OOT3) == 42);
static_assert(offsetof(data1, LUNP2) == 43 && offsetof(data1, OFFS) == 46 &&
              offsetof(data1, XSAC) == 49);
static_assert(offsetof(data3, HYDR) == 12 && offsetof(data3, XABS) == 28 &&
              offsetof(data3, OVRD) == 34);
static_assert(offsetof(data3, ERROD) == 35 && offsetof(data3, REZIM) == 36 &&
              offsetof(data3, ZSTAV) == 41);
static_assert(offsetof(data3, XOSA) == 42 && offsetof(data3, ZOSA) == 45 &&
              offsetof(data3, TLAC) == 48);
static_assert(offsetof(data3, UVRATE) == 51 && offsetof(data3, VAR) == 54 &&
              offsetof(data3, LCD1) == 57);
static_assert(offsetof(data3, LCD2) == 73);
static_assert(offsetof(data4, THRDL) == 35 && offsetof(data4, B_POINT) == 45 &&
              offsetof(data4, SPEED_HRDL) == 48);
static_assert(offsetof(data5, ABI) == 33 && offsetof(data5, NXD) == 35 &&
              offsetof(data5, DUMMY) == 45);
static_assert(offsetof(data6, ZPUVR) == 4);

extern data1 DATA1;
extern data2 DATA2;
extern data3 DATA3;
extern data4 DATA4;
extern data5 DATA5;
extern data6 DATA6;

// Record lengths in the order DATA1..DATA6; the delivery copies exactly these many bytes.
inline constexpr std::array<u8, 6> LEN = {52, 75, 89, 52, 52, 8};

// Byte images of the six records, in LEN order, for the delivery and for tests.
std::array<u8*, 6> record_bytes();

// Puts every record back to its start value: all zero bytes.
void clear_records();

// One entry of a parameter table: the line, the value kind, the hand-wheel mark and where the
// value lies inside the records.
struct prm {
  u8 n;         // line in the screen list and text slot; 255 = no line
  u8 b;         // value kind: 0 none, 1 u8, 2 u16be, 3 s24be thousandths, 4 s8, 5..10 coded
  u8 m;         // hand-wheel mark while this parameter is selected
  const u8* p;  // first byte of the value inside DATA1..DATA6; null without a value
};

}  // namespace q47
