// Writes what the Python harness (tools/q47harness) takes from the build, as JSON: the records'
// lengths and the field table (record, offset, size and encoding of every field), one frame of
// each letter as the frame encoder makes it from records filled with a known pattern (for the
// harness's own check of its encoder), the records each letter carries in payload order (as the
// receiver delivers them), the display palette (6-bit red, green and blue of each colour) and the
// page's geometry, with the operator's screen inside it. The build writes it to
// build/q47harness.json, so the harness never restates these tables.
//
//   q47harnessdata FILE
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/report.h"
#include "graphics/driver.h"
#include "graphics/graphapi.h"
#include "graphics/presenter.h"
#include "graphics/viewport.h"
#include "link/frame.h"
#include "link/receiver.h"
#include "link/records.h"
#include "sim/fields.h"

namespace {

using namespace q47;

std::string_view encoding_name(sim::Encoding encoding) {
  switch (encoding) {
    case sim::Encoding::u8: return "u8";
    case sim::Encoding::s8: return "s8";
    case sim::Encoding::u16be: return "u16be";
    case sim::Encoding::s24_milli: return "s24_milli";
    case sim::Encoding::s24_whole: return "s24_whole";
    case sim::Encoding::bits: return "bits";
    case sim::Encoding::text16: return "text16";
    case sim::Encoding::raw: return "raw";
  }
  return "?";
}

// Byte k of record r (LEN order) in the example frames; the harness fills its records alike.
u8 pattern_byte(std::size_t record, std::size_t k) { return static_cast<u8>(record * 40 + k + 1); }

template <typename Record>
Record patterned(std::size_t record) {
  Record value;
  auto* bytes = reinterpret_cast<u8*>(&value);
  for (std::size_t k = 0; k < sizeof value; ++k) bytes[k] = pattern_byte(record, k);
  return value;
}

std::string hex(const std::vector<u8>& bytes) {
  std::string text;
  char digits[3];
  for (const u8 b : bytes) {
    std::snprintf(digits, sizeof digits, "%02X", b);
    text += digits;
  }
  return text;
}

std::string json() {
  std::string out = "{\n  \"records\": [";
  for (std::size_t r = 0; r < LEN.size(); ++r) {
    out += (r ? ", " : "") + std::to_string(LEN[r]);
  }
  out += "],\n  \"fields\": {";
  bool first = true;
  for (const sim::Field& field : sim::field_table()) {
    out += first ? "\n" : ",\n";
    first = false;
    out += "    \"" + std::string(field.name) + "\": {\"record\": " + std::to_string(field.record) +
           ", \"offset\": " + std::to_string(field.offset) +
           ", \"size\": " + std::to_string(field.size) + ", \"encoding\": \"" +
           std::string(encoding_name(field.encoding)) + "\"}";
  }
  const auto status = patterned<data3>(2);
  const std::vector<std::pair<char, std::vector<u8>>> frames = {
      {'U', frame_u(patterned<data1>(0), status)}, {'V', frame_v(patterned<data2>(1), status)},
      {'W', frame_w(patterned<data4>(3), status)}, {'X', frame_x(patterned<data5>(4), status)},
      {'Y', frame_y(patterned<data6>(5))},         {'Z', frame_z()},
  };
  out += "\n  },\n  \"example_frames\": {";
  for (std::size_t k = 0; k < frames.size(); ++k) {
    out += std::string(k ? ", " : "") + "\"" + frames[k].first + "\": \"" + hex(frames[k].second) +
           "\"";
  }
  out += "},\n  \"frame_records\": {";
  for (std::size_t k = 0; k < kLetterRecords.size(); ++k) {
    const LetterRecords& letter = kLetterRecords[k];
    std::string records;
    if (letter.first >= 0) records = std::to_string(letter.first);
    if (letter.with_status)
      records += (records.empty() ? "" : ", ") + std::to_string(kStatusRecord);
    out += std::string(k ? ", " : "") + "\"" + static_cast<char>('U' + k) + "\": [" + records + "]";
  }
  out += "},\n  \"palette\": [";
  for (std::size_t colour = 0; colour < PALETTE.size() / 3; ++colour) {
    out += (colour ? ", [" : "[") + std::to_string(PALETTE[3 * colour]) + ", " +
           std::to_string(PALETTE[3 * colour + 1]) + ", " +
           std::to_string(PALETTE[3 * colour + 2]) + "]";
  }
  out += "],\n  \"page\": {\"width\": " + std::to_string(kPageWidth) +
         ", \"height\": " + std::to_string(kPageHeight) +
         ", \"band_first_row\": " + std::to_string(kDrawnBand.first_row) +
         ", \"band_rows\": " + std::to_string(kDrawnBand.row_count) + ", \"screen\": [" +
         std::to_string(kScreenFrameLeft) + ", " + std::to_string(kScreenFrameTop) + ", " +
         std::to_string(kScreenFrameRight) + ", " + std::to_string(kScreenFrameBottom) + "]}\n}\n";
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  set_reporter("q47harnessdata", stderr_sink);
  if (argc != 2) {
    report("Usage: q47harnessdata FILE");
    return 2;
  }
  std::ofstream file(argv[1], std::ios::binary);
  file << json();
  if (!file.flush()) {
    report(std::string("cannot write ") + argv[1] + ": " + std::strerror(errno));
    return 1;
  }
  return 0;
}
