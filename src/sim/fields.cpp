// The table is built with offsetof from the record types, so it cannot drift from them.
#include "sim/fields.h"

#include <array>
#include <charconv>

#include "common/numbers.h"

namespace q47::sim {
namespace {

// Turns one member into a table row: its name becomes the text to look up, and offsetof and sizeof
// supply its place, so a changed record layout needs no edit here. Only the record index and the
// encoding are given by hand and have to suit the member.
#define Q47_FIELD(rec, type, member, enc) \
  Field { #member, rec, offsetof(type, member), sizeof(type::member), Encoding::enc }
// For a member name that two records share: XRAM is in DATA4 and in DATA5, so its row carries the
// record as a prefix. A plain "XRAM" therefore matches no row and counts as unknown instead of
// picking one of the two.
#define Q47_QFIELD(qname, rec, type, member, enc) \
  Field { qname, rec, offsetof(type, member), sizeof(type::member), Encoding::enc }

constexpr std::array kFields = {
    // DATA1: the program values
    Q47_FIELD(0, data1, OSA, s24_whole),
    Q47_FIELD(0, data1, UCP, s24_whole),
    Q47_FIELD(0, data1, X0, s24_milli),
    Q47_FIELD(0, data1, T1, u8),
    Q47_FIELD(0, data1, T2, u8),
    Q47_FIELD(0, data1, FV, s24_milli),
    Q47_FIELD(0, data1, T3, u8),
    Q47_FIELD(0, data1, PD, u8),
    Q47_FIELD(0, data1, F1, u16be),
    Q47_FIELD(0, data1, F2, u16be),
    Q47_FIELD(0, data1, F3, u16be),
    Q47_FIELD(0, data1, F4, u16be),
    Q47_FIELD(0, data1, X1, s24_milli),
    Q47_FIELD(0, data1, X2, s24_milli),
    Q47_FIELD(0, data1, T4, u8),
    Q47_FIELD(0, data1, X3, s24_milli),
    Q47_FIELD(0, data1, REC, u8),
    Q47_FIELD(0, data1, UVR, u8),
    Q47_FIELD(0, data1, AXIA, u8),
    Q47_FIELD(0, data1, ORZ1, u8),
    Q47_FIELD(0, data1, ORZ2, u8),
    Q47_FIELD(0, data1, ORZ3, u8),
    Q47_FIELD(0, data1, OOT1, u8),
    Q47_FIELD(0, data1, OOT2, u8),
    Q47_FIELD(0, data1, OOT3, u8),
    Q47_FIELD(0, data1, LUNP2, s24_milli),
    Q47_FIELD(0, data1, OFFS, s24_whole),
    Q47_FIELD(0, data1, XSAC, s24_whole),
    // DATA2: the parameter memory
    Q47_FIELD(1, data2, EEPROM, raw),
    // DATA3: the machine status
    Q47_FIELD(2, data3, ZOSX, s24_whole),
    Q47_FIELD(2, data3, XOSX, s24_whole),
    Q47_FIELD(2, data3, LKON, s24_whole),
    Q47_FIELD(2, data3, PKON, s24_whole),
    Q47_FIELD(2, data3, HYDR, bits),
    Q47_FIELD(2, data3, LUSTUL, s24_whole),
    Q47_FIELD(2, data3, PUSTUL, s24_whole),
    Q47_FIELD(2, data3, LUOROV, s24_whole),
    Q47_FIELD(2, data3, PUOROV, s24_whole),
    Q47_FIELD(2, data3, UCTAX, s24_whole),
    Q47_FIELD(2, data3, XABS, s24_whole),
    Q47_FIELD(2, data3, VABS, s24_whole),
    Q47_FIELD(2, data3, OVRD, u8),
    Q47_FIELD(2, data3, ERROD, u8),
    Q47_FIELD(2, data3, REZIM, u8),
    Q47_FIELD(2, data3, PROGRAM, u8),
    Q47_FIELD(2, data3, TCH_STAV, u8),
    Q47_FIELD(2, data3, AUT_STAV, u8),
    Q47_FIELD(2, data3, PARAMETR, u8),
    Q47_FIELD(2, data3, ZSTAV, u8),
    Q47_FIELD(2, data3, XOSA, s24_milli),
    Q47_FIELD(2, data3, ZOSA, s24_milli),
    Q47_FIELD(2, data3, TLAC, bits),
    Q47_FIELD(2, data3, BITY, bits),
    Q47_FIELD(2, data3, TYP_PGM, bits),
    Q47_FIELD(2, data3, UVRATE, bits),
    Q47_FIELD(2, data3, TIMEUVL, u8),
    Q47_FIELD(2, data3, TIMEUVP, u8),
    Q47_FIELD(2, data3, VAR, s24_whole),
    Q47_FIELD(2, data3, LCD1, text16),
    Q47_FIELD(2, data3, LCD2, text16),
    // DATA4: the group program
    Q47_QFIELD("DATA4.XRAM", 3, data4, XRAM, raw),
    Q47_FIELD(3, data4, HRDL, u8),
    Q47_FIELD(3, data4, PHRDL, u8),
    Q47_FIELD(3, data4, THRDL, raw),
    Q47_FIELD(3, data4, B_POINT, s24_milli),
    Q47_FIELD(3, data4, SPEED_HRDL, u8),
    Q47_FIELD(3, data4, DAP, s24_whole),
    // DATA5: the dressing values
    Q47_QFIELD("DATA5.XRAM", 4, data5, XRAM, raw),
    Q47_FIELD(4, data5, ABI, u8),
    Q47_FIELD(4, data5, KAUD, u8),
    Q47_FIELD(4, data5, NXD, u8),
    Q47_FIELD(4, data5, NXK, u8),
    Q47_FIELD(4, data5, ABI1, u8),
    Q47_FIELD(4, data5, KAUD1, u8),
    Q47_FIELD(4, data5, NXD1, u8),
    Q47_FIELD(4, data5, ABI2, u8),
    Q47_FIELD(4, data5, KAUD2, u8),
    Q47_FIELD(4, data5, NXD2, u8),
    Q47_FIELD(4, data5, BACK_O, u8),
    Q47_FIELD(4, data5, ABT, u8),
    Q47_FIELD(4, data5, DUMMY, raw),
    // DATA6: the machine data
    Q47_FIELD(5, data6, KOLEC, u8),
    Q47_FIELD(5, data6, OSAZ, u8),
    Q47_FIELD(5, data6, SERIAL, u8),
    Q47_FIELD(5, data6, KOTOUC, u8),
    Q47_FIELD(5, data6, ZPUVR, u8),
    Q47_FIELD(5, data6, PX_MER, u8),
    Q47_FIELD(5, data6, AX_MER, u8),
    Q47_FIELD(5, data6, XPALCE, u8),
};

#undef Q47_FIELD
#undef Q47_QFIELD

// The position is the record index used in the rows above and in LEN, so the order has to stay as
// it is.
constexpr std::array<std::string_view, 6> kRecordNames = {"DATA1", "DATA2", "DATA3",
                                                          "DATA4", "DATA5", "DATA6"};

}  // namespace

std::span<const Field> field_table() { return kFields; }

// Searches in two passes: exact row names first, which settles "FV" and "DATA5.XRAM", then names
// that begin with a record. The result's name views the text of the tables here, not the caller's
// argument, so it stays valid after the argument is gone.
std::optional<Field> find_field(std::string_view name) {
  for (const Field& field : kFields) {
    if (field.name == name) return field;
  }
  for (std::size_t record = 0; record < kRecordNames.size(); ++record) {
    const std::string_view prefix = kRecordNames[record];
    if (name == prefix) return Field{prefix, record, 0, LEN[record], Encoding::raw};
    // At least one character has to follow the dot: "DATA1." has 6 characters, not more than 5 +
    // 1, and ends as unknown. The size test comes first so that the index of the dot stays inside
    // the name.
    if (name.size() > prefix.size() + 1 && name.substr(0, prefix.size()) == prefix &&
        name[prefix.size()] == '.') {
      const std::string_view member = name.substr(prefix.size() + 1);
      for (const Field& field : kFields) {
        // Without a dot, find gives npos and npos + 1 wraps to 0, so the whole name is kept;
        // "DATA4.XRAM" is reduced to "XRAM".
        const std::string_view plain = field.name.substr(field.name.find('.') + 1);
        // The record has to agree as well: KOLEC belongs to DATA6, so "DATA1.KOLEC" is unknown.
        if (field.record == record && plain == member) return field;
      }
    }
  }
  return std::nullopt;
}

// A new encoding counts as numeric unless it is excluded here, but max_value gives it 0 until it
// has a case of its own, and parse_number then accepts no positive number for it.
bool is_numeric(Encoding encoding) {
  return encoding != Encoding::text16 && encoding != Encoding::raw;
}

std::int64_t min_value(Encoding encoding) {
  switch (encoding) {
    case Encoding::s8: return -128;
    case Encoding::s24_milli:
    case Encoding::s24_whole: return -8388608;
    default: return 0;
  }
}

std::int64_t max_value(Encoding encoding) {
  switch (encoding) {
    case Encoding::s8: return 127;
    case Encoding::u16be: return 65535;
    case Encoding::s24_milli:
    case Encoding::s24_whole: return 8388607;
    case Encoding::u8:
    case Encoding::bits: return 255;
    default: return 0;
  }
}

std::optional<std::int64_t> parse_number(std::string_view text, Encoding encoding) {
  // Needed before the range test: text16 and raw have the range 0 to 0, so a "0" would otherwise
  // pass as a number.
  if (!is_numeric(encoding)) return std::nullopt;
  std::int64_t value = 0;
  const bool ok =
      encoding == Encoding::s24_milli ? parse_thousandths(text, value) : parse_integer(text, value);
  if (!ok || value < min_value(encoding) || value > max_value(encoding)) return std::nullopt;
  return value;
}

// The conversion to unsigned keeps the two's complement pattern, so the low bytes are right for
// negative values too: -2 becomes 0xFFFFFFFE and goes out as FF FF FE. Bits above the field's
// width are dropped without notice, so the range has to be checked beforehand, as parse_number
// does.
std::vector<u8> encode_number(std::int64_t value, Encoding encoding) {
  const auto bits = static_cast<std::uint32_t>(value);
  switch (encoding) {
    case Encoding::u16be: return {static_cast<u8>(bits >> 8), static_cast<u8>(bits)};
    case Encoding::s24_milli:
    case Encoding::s24_whole:
      return {static_cast<u8>(bits >> 16), static_cast<u8>(bits >> 8), static_cast<u8>(bits)};
    default: return {static_cast<u8>(bits)};
  }
}

// Too few bytes for the encoding give 0, which the caller cannot tell from a stored 0; extra bytes
// are ignored.
std::int64_t decode_number(std::span<const u8> bytes, Encoding encoding) {
  switch (encoding) {
    case Encoding::s8: return bytes.empty() ? 0 : static_cast<std::int8_t>(bytes[0]);
    case Encoding::u16be: return bytes.size() < 2 ? 0 : bytes[0] * 256 + bytes[1];
    case Encoding::s24_milli:
    case Encoding::s24_whole: {
      if (bytes.size() < 3) return 0;
      const std::int64_t v = bytes[0] * 65536 + bytes[1] * 256 + bytes[2];
      // The top bit of the first byte is the sign: FF FF FE reads as 16777214, and less 2^24 that
      // is -2, while 00 30 39 stays 12345.
      return (bytes[0] & 0x80) != 0 ? v - 16777216 : v;
    }
    default: return bytes.empty() ? 0 : bytes[0];
  }
}

}  // namespace q47::sim
