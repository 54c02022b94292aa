/*
 * Turns the text of a number into a signed 64-bit integer, whole or in thousandths, without
 * floating point. Both readers strip one sign, build the magnitude from digits and negate at the
 * end; `value` is written only on success.
 */
#include "common/numbers.h"

#include <charconv>
#include <limits>

namespace q47 {

bool parse_integer(std::string_view text, std::int64_t& value) {
  bool negative = false;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  // With nothing after the prefix, "0x" stays decimal and fails at the 'x'.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  } else if (text.size() > 2 && text[0] == '0' && (text[1] == 'b' || text[1] == 'B')) {
    base = 2;
    text.remove_prefix(2);
  }
  // An unsigned reading takes digits only, so a second sign ("--5", "0x-5") is refused.
  std::uint64_t magnitude = 0;
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
  // The limit keeps the cast and the negation from overflowing, and so also refuses
  // -9223372036854775808.
  if (text.empty() || error != std::errc{} || end != text.data() + text.size() ||
      magnitude > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
    return false;
  }
  value = negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
  return true;
}

// "12.345", "-0.5", "7": thousandths, at most three decimals.
bool parse_thousandths(std::string_view text, std::int64_t& value) {
  const std::size_t point = text.find('.');
  std::string_view whole = text.substr(0, point);
  std::string_view fraction = point == std::string_view::npos ? "" : text.substr(point + 1);
  if (fraction.size() > 3) return false;
  bool negative = false;
  if (!whole.empty() && (whole[0] == '-' || whole[0] == '+')) {
    negative = whole[0] == '-';
    whole.remove_prefix(1);
  }
  // "5." and ".5" pass; "." and "-" do not.
  if (whole.empty() && fraction.empty()) return false;
  std::int64_t units = 0;
  for (const std::string_view part : {whole, fraction}) {
    for (const char c : part) {
      if (c < '0' || c > '9') return false;
    }
  }
  // Nine digits, leading zeros counted, keep the result within twelve digits.
  if (whole.size() > 9) return false;
  for (const char c : whole) units = units * 10 + (c - '0');
  std::int64_t milli = 0;
  // Missing decimals count as zeros: "12.5" gives 500 here and 12500 in all.
  for (std::size_t i = 0; i < 3; ++i)
    milli = milli * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
  value = units * 1000 + milli;
  if (negative) value = -value;
  return true;
}

}  // namespace q47
