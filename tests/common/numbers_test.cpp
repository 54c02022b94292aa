// The number readers of the scenario, recording and state-file parsers.
#include "common/numbers.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace q47 {
namespace {

// An empty `value` means that the text must be refused.
struct NumberCase {
  std::string_view text;
  std::optional<std::int64_t> value;
};

// Turns the reader's success flag and output argument into one optional, so a refusal and a parsed
// 0 stay distinct.
std::optional<std::int64_t> integer(std::string_view text) {
  std::int64_t value = 0;
  return parse_integer(text, value) ? std::optional(value) : std::nullopt;
}

std::optional<std::int64_t> thousandths(std::string_view text) {
  std::int64_t value = 0;
  return parse_thousandths(text, value) ? std::optional(value) : std::nullopt;
}

// The sign stands before the base prefix, so "-0x1F" is -31 and "0x+5" is refused. The largest
// 64-bit value is accepted and the next one refused, not wrapped. Twenty binary ones give 2^20 -
// 1, which is 0xFFFFF.
TEST(Numbers, IntegersTakeOneSignBeforeTheBase) {
  const NumberCase cases[] = {
      {"5", 5},
      {"-5", -5},
      {"+7", 7},
      {"0x1F", 31},
      {"-0x1F", -31},
      {"0b101", 5},
      {"-0b1", -1},
      {"0", 0},
      {"--5", {}},
      {"-0x-5", {}},
      {"+-7", {}},
      {"-+7", {}},
      {"++7", {}},
      {"0x+5", {}},
      {"0b-1", {}},
      {"-", {}},
      {"", {}},
      {"0x", {}},
      {"5-", {}},
      {" 5", {}},
      {"9223372036854775807", 9223372036854775807},
      {"9223372036854775808", {}},
      {"0b11111111111111111111", 0xFFFFF},  // longer than 18 digits is still a number
  };
  for (const NumberCase& c : cases) EXPECT_EQ(integer(c.text), c.value) << c.text;
}

// Values are scaled by 1000: "12.345" is 12345 and ".5" is 500. A fourth decimal, as in "1.2345",
// is refused, not rounded.
TEST(Numbers, ThousandthsTakeOneSign) {
  const NumberCase cases[] = {
      {"12.345", 12345}, {"-0.5", -500}, {"+7", 7000}, {"7", 7000},    {".5", 500},
      {"+-7", {}},       {"--0.5", {}},  {"-+1", {}},  {"1.2345", {}}, {"1.-5", {}},
      {".", {}},         {"", {}},       {"-", {}},    {"1e3", {}},
  };
  for (const NumberCase& c : cases) EXPECT_EQ(thousandths(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace q47
