#include "core/settings.h"

#include <algorithm>

namespace q47 {

namespace {

constexpr std::size_t kHelpWidth = 79;
constexpr std::size_t kMeaningColumn = 19;

// `words` broken into lines of at most kHelpWidth columns, each ending in "\n": the first line
// continues `line`, the others start with `continuation`.
void wrap(std::string& out, std::string line, std::string_view words,
          std::string_view continuation) {
  bool line_has_words = false;
  while (!words.empty()) {
    const auto space = words.find(' ');
    const std::string_view word = words.substr(0, space);
    words.remove_prefix(space == std::string_view::npos ? words.size() : space + 1);
    if (line_has_words && line.size() + 1 + word.size() > kHelpWidth) {
      out += line + "\n";
      line = continuation;
      line_has_words = false;
    }
    if (line_has_words) line += ' ';
    line += word;
    line_has_words = true;
  }
  out += line + "\n";
}

std::string described(const Setting& setting) {
  std::string text(setting.meaning);
  if (!setting.default_value.empty())
    text += " (default " + std::string(setting.default_value) + ")";
  return text;
}

}  // namespace

const Setting* find_setting(std::string_view name) {
  const auto* row = std::find_if(std::begin(kSettings), std::end(kSettings),
                                 [&](const Setting& s) { return s.name == name; });
  return row == std::end(kSettings) ? nullptr : row;
}

std::string settings_help() {
  std::string out;
  for (const Setting& setting : kSettings) {
    // A name too long for the column pushes this setting's text further right, on the same line:
    // help2man takes a name and its text as one entry only when they share the first line.
    const std::size_t column = std::max(kMeaningColumn, setting.name.size() + 4);
    std::string line = "  " + std::string(setting.name);
    line.resize(column, ' ');
    wrap(out, line, described(setting), std::string(column, ' '));
  }
  return out;
}

std::string settings_template() {
  std::string out =
      "# The settings of the Q47 operator terminal (q47term). It reads this file at every start,\n"
      "# whether the console service, the desktop entry or a user starts it, and takes each\n"
      "# setting here that its environment does not set. One KEY=VALUE a line; lines starting\n"
      "# with \"#\" are comments. Remove the \"#\" in front of a setting to change it; each is\n"
      "# shown with its default. A line that cannot be read is named on standard error and in\n"
      "# the terminal's window, and skipped. `q47term --help` lists the same settings.\n";
  for (const Setting& setting : kSettings) {
    if (!setting.in_file) continue;
    out += "\n";
    wrap(out, "# ", setting.meaning, "# ");
    out.append("#").append(setting.name).append("=").append(setting.default_value).append("\n");
  }
  return out;
}

}  // namespace q47
