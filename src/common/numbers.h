// Number readers shared by the scenario, recording and state-file parsers.
#pragma once

#include <cstdint>
#include <string_view>

namespace q47 {

// "12", "-7", "0x1F", "0b101": a whole number with at most one sign, before any base prefix.
// False for anything else ("--5", "+-7", "0x-5").
bool parse_integer(std::string_view text, std::int64_t& value);

// "12.345", "-0.5", "7": thousandths, at most three decimals and one sign. False for anything
// else.
bool parse_thousandths(std::string_view text, std::int64_t& value);

}  // namespace q47
