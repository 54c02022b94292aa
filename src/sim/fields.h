// The field table: every named field of the six records with its record, byte offset, size and
// encoding, and the conversions between a field's bytes and the numbers and texts a scenario
// writes. Scenarios, the panel reaction and the tests address the records through it by name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "link/records.h"

namespace q47::sim {

enum class Encoding {
  u8,         // 0 to 255
  s8,         // -128 to 127
  u16be,      // 0 to 65535, most significant byte first
  s24_milli,  // s24be shown in thousandths: "12.345" is stored as 12345
  s24_whole,  // s24be shown as a whole number
  bits,       // one byte of flags, usually written in hexadecimal (0x11)
  text16,     // 16 character codes, written as a quoted text
  raw,        // bytes without a number form (EEPROM, THRDL, XRAM): written as hex: or [k]=
};

struct Field {
  std::string_view name;  // as in the records: "REZIM", "FV", "DATA4.XRAM"
  std::size_t record;     // LEN index: 0 = DATA1 .. 5 = DATA6
  std::size_t offset;     // byte offset inside the record
  std::size_t size;       // bytes
  Encoding encoding;
};

// The whole table, in record order.
std::span<const Field> field_table();

// The field named `name`: a field name ("FV"), a record-qualified name ("DATA5.XRAM", needed for
// the names two records share) or a whole record ("DATA2", raw). Nothing for an unknown name.
std::optional<Field> find_field(std::string_view name);

// Smallest and largest value of a numeric encoding (raw units: thousandths for s24_milli).
std::int64_t min_value(Encoding encoding);
std::int64_t max_value(Encoding encoding);
bool is_numeric(Encoding encoding);

// Reads a number as a scenario writes it for this encoding: decimal ("-12", "12.345" with up to
// three decimals for s24_milli), hexadecimal ("0x1F") or binary ("0b101") for the integer
// encodings. The result is in raw units and inside the encoding's range; nothing otherwise.
std::optional<std::int64_t> parse_number(std::string_view text, Encoding encoding);

// The bytes of `value` (raw units, in range) in the field's encoding.
std::vector<u8> encode_number(std::int64_t value, Encoding encoding);

// The value of a numeric field's bytes (raw units).
std::int64_t decode_number(std::span<const u8> bytes, Encoding encoding);

}  // namespace q47::sim
