/*
 * Cuts a line in one pass, with one flag for a token begun and one for an open quote.
 */
#include "common/tokens.h"

namespace q47 {

std::optional<std::vector<std::string>> split_tokens(std::string_view line) {
  std::vector<std::string> tokens;
  std::string current;
  bool in_token = false;
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      current += c;
      // The backslash and the character after it are kept together, so \" does not close the
      // quote.
      if (c == '\\' && i + 1 < line.size()) {
        current += line[++i];
      } else if (c == '"') {
        quoted = false;
      }
      continue;
    }
    if (c == '#') break;
    if (c == ' ' || c == '\t' || c == '\r') {
      if (in_token) tokens.push_back(std::move(current));
      current.clear();
      in_token = false;
      continue;
    }
    in_token = true;
    current += c;
    // A quote may open inside a token: a="b c" stays one token, quotes included.
    if (c == '"') quoted = true;
  }
  if (quoted) return std::nullopt;
  if (in_token) tokens.push_back(std::move(current));
  return tokens;
}

}  // namespace q47
