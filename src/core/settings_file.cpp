/*
 * Turns the text of a settings file into settings and messages about bad lines. The parser cuts
 * the text into lines and passes those that are neither blank nor comments to read_line, which
 * gives back a pair or a reason; the parser then puts the file name and line number before the
 * reason. Nothing here opens a file or applies a setting.
 */
#include "core/settings_file.h"

#include <algorithm>
#include "common/result.h"
#include "core/settings.h"

namespace q47 {

namespace {

std::string_view trimmed(std::string_view text) {
  constexpr std::string_view kBlanks = " \t";
  const auto first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  // A text of blanks alone has returned by now, so the last non-blank exists and the length is at
  // least 1.
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

std::string_view unquoted(std::string_view value) {
  // The size check keeps a lone quote, which is its own front and back, from giving the length 1 -
  // 2. One pair is removed at most: ""a"" becomes "a" with its quotes.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

// The setting of one line that is not a comment, or what is wrong with it.
Result<SettingValue> read_line(std::string_view line) {
  if (line.find('\0') != std::string_view::npos) return Error{"a NUL byte in the line"};
  // The first "=" splits the line, so a value may hold more of them: A=b=c is the name A with the
  // value b=c.
  const auto equals = line.find('=');
  if (equals == std::string_view::npos) return Error{"not KEY=VALUE"};
  const std::string_view name = trimmed(line.substr(0, equals));
  if (name.empty()) return Error{"no name before \"=\""};
  const Setting* known = find_setting(name);
  if (known == nullptr) return Error{std::string(name) + " is not a setting of q47term"};
  if (!known->in_file) return Error{std::string(name) + " is read from the environment only"};
  // Trimming comes before unquoting, so blanks inside the quotes stay part of the value.
  return SettingValue{std::string(name), std::string(unquoted(trimmed(line.substr(equals + 1))))};
}

}  // namespace

SettingsFile parse_settings_file(std::string_view text, std::string_view file_name) {
  SettingsFile file;
  std::size_t line_number = 0;
  while (!text.empty()) {
    ++line_number;
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // Without a final line end, end + 1 would wrap to 0 and the loop would never finish, so the
    // rest is taken whole.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = trimmed(line);
    if (line.empty() || line.front() == '#') continue;
    auto setting = read_line(line);
    if (!setting) {
      file.problems.push_back(std::string(file_name) + ":" + std::to_string(line_number) + ": " +
                              setting.error().reason + "; the line is skipped");
      continue;
    }
    // The older entry is erased, not overwritten, so a repeated name moves to the end: A=1, B=2,
    // A=3 leaves B=2, A=3.
    std::erase_if(file.settings, [&](const SettingValue& s) { return s.name == setting->name; });
    file.settings.push_back(std::move(*setting));
  }
  return file;
}

std::string settings_notice(const std::vector<std::string>& problems) {
  if (problems.empty()) return {};
  if (problems.size() == 1) return problems.front();
  return problems.front() + "; and " + std::to_string(problems.size() - 1) +
         " more on standard error";
}

}  // namespace q47
