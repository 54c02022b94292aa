// Loaders, formatters and string helpers, checked against worked examples with both offsets.
#include "link/format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <climits>
#include <vector>

namespace q47 {
namespace {

// Three-byte fields are signed and two-byte fields are not. 0xFFCFC7 is 16764871, and subtracting
// 2^24 gives -12345, while 0xFFFF stays 65535 and does not become -1.
TEST(Loaders, DecodeBigEndianFields) {
  struct Case {
    s24be bytes;
    std::int32_t value;
  };
  const Case cases[] = {
      {{0x00, 0x30, 0x39}, 12345},    {{0xFF, 0xCF, 0xC7}, -12345},  {{0xFF, 0xFF, 0xFF}, -1},
      {{0x80, 0x00, 0x00}, -8388608}, {{0x7F, 0xFF, 0xFF}, 8388607}, {{0x00, 0x00, 0x00}, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ldt(c.bytes), c.value);
  EXPECT_EQ(ldd(u16be{0x12, 0x34}), 4660);
  EXPECT_EQ(ldd(u16be{0xFF, 0xFF}), 65535);
  // For a signed value in the low byte, only the second byte is taken: 0xFE read as int8 is -2.
  const u16be f1{0x00, 0xFE};
  EXPECT_EQ(static_cast<std::int8_t>(f1[1]), -2);
}

enum class Fn { b2s, c2s, d2s, t2s, f2s, l2s };

// One row serves both offset tests. Each entry in codes is the matching character of text plus
// 0x80, so '-' (0x2D) becomes 0xAD, '.' (0x2E) becomes 0xAE and '0' becomes 0xB0. A new row must
// keep the two in step.
struct FormatCase {
  Fn fn;
  std::array<u8, 3> bytes;  // field bytes (first one or two for b2s, c2s, d2s)
  std::int32_t value;       // l2s only
  const char* text;         // offset 0
  std::vector<u8> codes;    // offset 0x80
};

// Runs the formatter the row names and returns the text up to the first zero byte. The terminator
// is searched for as plain zero with either offset, so the offset must apply to the visible
// characters only.
std::string format(const FormatCase& c, u8 coffs) {
  std::array<char, 16> s;
  // A nonzero filler makes a missing terminator show up; in a zeroed buffer the search would
  // succeed even if the formatter never wrote one.
  s.fill('\x7E');
  switch (c.fn) {
    case Fn::b2s: b2s(s.data(), c.bytes.data(), coffs); break;
    case Fn::c2s: c2s(s.data(), c.bytes.data(), coffs); break;
    case Fn::d2s: d2s(s.data(), c.bytes.data(), coffs); break;
    case Fn::t2s: t2s(s.data(), c.bytes.data(), coffs); break;
    case Fn::f2s: f2s(s.data(), c.bytes.data(), coffs); break;
    case Fn::l2s: l2s(s.data(), c.value, coffs); break;
  }
  const auto end = std::find(s.begin(), s.end(), '\0');
  EXPECT_NE(end, s.end()) << "no terminator";
  return std::string(s.begin(), end);
}

// The rows cover zero, both signs and the ends of each range. f2s and l2s show thousandths with
// three decimals and at least one digit before the point: 12345 gives 12.345 and 5 gives 0.005.
// The sign must survive a zero whole part, as in -0.005. The l2s rows at 16777215 lie beyond what
// a signed three-byte field can hold.
const FormatCase kFormatCases[] = {
    {Fn::b2s, {0x00}, 0, "0", {0xB0}},
    {Fn::b2s, {0xFF}, 0, "255", {0xB2, 0xB5, 0xB5}},
    {Fn::c2s, {0x7F}, 0, "127", {0xB1, 0xB2, 0xB7}},
    {Fn::c2s, {0xFE}, 0, "-2", {0xAD, 0xB2}},
    {Fn::c2s, {0x80}, 0, "-128", {0xAD, 0xB1, 0xB2, 0xB8}},
    {Fn::c2s, {0x81}, 0, "-127", {0xAD, 0xB1, 0xB2, 0xB7}},
    {Fn::c2s, {0x00}, 0, "0", {0xB0}},
    {Fn::d2s, {0x12, 0x34}, 0, "4660", {0xB4, 0xB6, 0xB6, 0xB0}},
    {Fn::d2s, {0xFF, 0xFF}, 0, "65535", {0xB6, 0xB5, 0xB5, 0xB3, 0xB5}},
    {Fn::d2s, {0x00, 0x00}, 0, "0", {0xB0}},
    {Fn::t2s, {0x12, 0x34, 0x56}, 0, "1193046", {0xB1, 0xB1, 0xB9, 0xB3, 0xB0, 0xB4, 0xB6}},
    {Fn::t2s, {0xFF, 0xCF, 0xC7}, 0, "-12345", {0xAD, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5}},
    {Fn::t2s, {0x80, 0x00, 0x00}, 0, "-8388608", {0xAD, 0xB8, 0xB3, 0xB8, 0xB8, 0xB6, 0xB0, 0xB8}},
    {Fn::t2s, {0x7F, 0xFF, 0xFF}, 0, "8388607", {0xB8, 0xB3, 0xB8, 0xB8, 0xB6, 0xB0, 0xB7}},
    {Fn::t2s, {0x00, 0x00, 0x00}, 0, "0", {0xB0}},
    {Fn::f2s, {0x00, 0x30, 0x39}, 0, "12.345", {0xB1, 0xB2, 0xAE, 0xB3, 0xB4, 0xB5}},
    {Fn::f2s, {0xFF, 0xCF, 0xC7}, 0, "-12.345", {0xAD, 0xB1, 0xB2, 0xAE, 0xB3, 0xB4, 0xB5}},
    {Fn::f2s, {0x00, 0x00, 0x05}, 0, "0.005", {0xB0, 0xAE, 0xB0, 0xB0, 0xB5}},
    {Fn::f2s, {0xFF, 0xFF, 0xFB}, 0, "-0.005", {0xAD, 0xB0, 0xAE, 0xB0, 0xB0, 0xB5}},
    {Fn::f2s, {0x00, 0x00, 0x00}, 0, "0.000", {0xB0, 0xAE, 0xB0, 0xB0, 0xB0}},
    {Fn::f2s, {0x00, 0x03, 0xE8}, 0, "1.000", {0xB1, 0xAE, 0xB0, 0xB0, 0xB0}},
    {Fn::f2s, {0x12, 0x34, 0x56}, 0, "1193.046", {0xB1, 0xB1, 0xB9, 0xB3, 0xAE, 0xB0, 0xB4, 0xB6}},
    {Fn::f2s,
     {0x80, 0x00, 0x00},
     0,
     "-8388.608",
     {0xAD, 0xB8, 0xB3, 0xB8, 0xB8, 0xAE, 0xB6, 0xB0, 0xB8}},
    {Fn::f2s, {0x7F, 0xFF, 0xFF}, 0, "8388.607", {0xB8, 0xB3, 0xB8, 0xB8, 0xAE, 0xB6, 0xB0, 0xB7}},
    {Fn::l2s, {}, -1, "-0.001", {0xAD, 0xB0, 0xAE, 0xB0, 0xB0, 0xB1}},
    {Fn::l2s,
     {},
     -16777215,
     "-16777.215",
     {0xAD, 0xB1, 0xB6, 0xB7, 0xB7, 0xB7, 0xAE, 0xB2, 0xB1, 0xB5}},
    {Fn::l2s, {}, 16777215, "16777.215", {0xB1, 0xB6, 0xB7, 0xB7, 0xB7, 0xAE, 0xB2, 0xB1, 0xB5}},
    {Fn::l2s, {}, 0, "0.000", {0xB0, 0xAE, 0xB0, 0xB0, 0xB0}},
};

TEST(Formatters, PlainOffset) {
  for (const auto& c : kFormatCases) EXPECT_EQ(format(c, 0), c.text);
}

TEST(Formatters, CompactGlyphOffset) {
  for (const auto& c : kFormatCases) {
    // Codes from 0x80 up may be negative as char, so the text is converted to u8 before it is
    // compared with the expected codes.
    const std::string s = format(c, 0x80);
    EXPECT_EQ(std::vector<u8>(s.begin(), s.end()), c.codes) << "plain text " << c.text;
  }
}

// INT32_MIN has no positive counterpart in 32 bits, so a plain negation would overflow. Its text
// is 12 characters, 13 bytes with the terminator, which fits the 16-byte buffer.
TEST(Formatters, ExtremeValueStaysInsideSixteenBytes) {
  std::array<char, 16> s{};
  l2s(s.data(), INT32_MIN, 0);
  EXPECT_STREQ(s.data(), "-2147483.648");
}

// The copy ends at the stop character or at the end of the source, whichever comes first. The stop
// character is not copied, and the returned count leaves out the terminator: "FV=" gives "FV" and
// 2, and a source that is empty or starts with the stop gives 0.
TEST(StringHelpers, StopCharacterCopy) {
  struct Case {
    const char* source;
    char stop;
    const char* copied;
    u8 count;
  };
  const Case cases[] = {
      {"FV=", '=', "FV", 2},
      {"X0", '=', "X0", 2},
      {"", '=', "", 0},
      {"=abc", '=', "", 0},
      {"Line one\rLine two", '\r', "Line one", 8},
  };
  for (const auto& c : cases) {
    std::array<char, 32> d;
    // Refilled for every case, so the comparison depends on strccpy writing its own terminator.
    d.fill('\x7E');
    EXPECT_EQ(strccpy(d.data(), c.source, c.stop), c.count) << c.source;
    EXPECT_STREQ(d.data(), c.copied);
  }
}

TEST(StringHelpers, CopyAndAppend) {
  std::array<char, 32> d;
  d.fill('\x7E');
  strcpy_(d.data(), "DW1=");
  EXPECT_STREQ(d.data(), "DW1=");
  // Appending starts at the terminator strcpy_ has just written, so the destination must already
  // hold a finished string.
  strcat_(d.data(), "12.345");
  EXPECT_STREQ(d.data(), "DW1=12.345");
  // Copying an empty string must still write the terminator, or the earlier text would remain.
  strcpy_(d.data(), "");
  EXPECT_STREQ(d.data(), "");
}

}  // namespace
}  // namespace q47
