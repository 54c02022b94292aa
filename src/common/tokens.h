// The line tokenizer shared by the scenario, recording and state-file readers.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace q47 {

// Splits a line into tokens: blanks separate, a quoted text keeps its blanks and escapes, a '#'
// outside quotes starts a comment. Nothing when a quote is left open.
std::optional<std::vector<std::string>> split_tokens(std::string_view line);

}  // namespace q47
