// Each line is split into tokens (blanks separate, quotes keep blanks, '#' starts a comment).
// The terminal's own names and `pass` are taken here; everything else goes, line by line and
// with its line number, through the scenario parser, which knows the record fields.
#include "render/state_file.h"

#include <array>
#include <map>
#include <optional>

#include "common/tokens.h"

namespace q47::render {
namespace {

struct TerminalName {
  std::string_view name;
  Setting setting;
  std::uint8_t largest;
};

constexpr std::array<TerminalName, 7> kTerminalNames = {{
    {"LCDOn", Setting::kLCDOn, 1},
    {"bflag", Setting::kBflag, 255},
    {"Fn1", Setting::kFn1, 1},
    {"Fn2", Setting::kFn2, 1},
    {"Fn3", Setting::kFn3, 1},
    {"Fn4", Setting::kFn4, 1},
    {"Prep", Setting::kPrep, 4},
}};

constexpr int kMostPasses = 100;

// The actions of the terminal's names and of `pass` on one line.
struct LineOwn {
  std::vector<StateAction> settings;
  std::vector<StateAction> passes;
};

class Parser {
 public:
  explicit Parser(std::string_view file_name) : file_name_(file_name) {}

  // Takes the token when it is one of ours; false hands it to the scenario parser.
  bool take(const std::string& token, int line, LineOwn& own) {
    const std::size_t equals = token.find('=');
    const std::string_view name = std::string_view(token).substr(0, equals);
    const std::string_view value = equals == std::string::npos
                                       ? std::string_view{}
                                       : std::string_view(token).substr(equals + 1);
    if (name == "pass") {
      int count = 1;
      if (equals != std::string::npos) {
        const auto number = sim::parse_number(value, sim::Encoding::u8);
        if (!number || *number < 1 || *number > kMostPasses) {
          report(line, "pass=N runs 1 to " + std::to_string(kMostPasses) + " passes");
          return true;
        }
        count = static_cast<int>(*number);
      }
      own.passes.emplace_back(RunPasses{count});
      return true;
    }
    for (const TerminalName& terminal : kTerminalNames) {
      if (name != terminal.name) continue;
      const auto number = sim::parse_number(value, sim::Encoding::u8);
      if (!number || *number > terminal.largest) {
        report(line, std::string(name) + " is 0 to " + std::to_string(terminal.largest));
      } else {
        own.settings.emplace_back(
            SetTerminal{terminal.setting, static_cast<std::uint8_t>(*number)});
      }
      return true;
    }
    return false;
  }

  void report(int line, const std::string& message) {
    errors_.push_back(std::string(file_name_) + ":" + std::to_string(line) + ": " + message);
  }

  std::vector<std::string>& errors() { return errors_; }

 private:
  std::string_view file_name_;
  std::vector<std::string> errors_;
};

}  // namespace

StateParse parse_state(std::string_view text, std::string_view file_name) {
  Parser parser(file_name);
  std::map<int, LineOwn> own_by_line;
  std::string records_text;  // the record assignments as scenario steps, on the same lines
  int line_number = 0;
  while (!text.empty()) {
    ++line_number;
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    const auto tokens = split_tokens(line);
    if (!tokens) {
      parser.report(line_number, "unterminated quoted text");
    } else {
      std::string rest;
      for (const std::string& token : *tokens) {
        if (!parser.take(token, line_number, own_by_line[line_number])) rest += " " + token;
      }
      if (!rest.empty()) records_text += "0" + rest;
    }
    records_text += '\n';
  }

  const sim::ParseResult records = sim::parse_scenario(records_text, file_name);
  std::map<int, std::vector<StateAction>> writes_by_line;
  for (const sim::Step& step : records.scenario.steps) {
    for (const sim::Action& action : step.actions) {
      if (const auto* set = std::get_if<sim::SetBytes>(&action)) {
        writes_by_line[step.line].emplace_back(*set);
      } else if (const auto* link = std::get_if<sim::LinkSwitch>(&action)) {
        writes_by_line[step.line].emplace_back(*link);
      } else if (std::holds_alternative<sim::Ramp>(action)) {
        parser.report(step.line, "a state holds fixed values: a ramp has no meaning here");
      }  // notes are for the simulator's console and change nothing here
    }
  }
  StateParse result;
  result.errors = std::move(parser.errors());
  result.errors.insert(result.errors.end(), records.errors.begin(), records.errors.end());
  for (int line = 1; line <= line_number; ++line) {
    for (auto& action : writes_by_line[line]) result.actions.push_back(std::move(action));
    LineOwn& own = own_by_line[line];
    for (auto& action : own.settings) result.actions.push_back(std::move(action));
    for (auto& action : own.passes) result.actions.push_back(std::move(action));
  }
  return result;
}

}  // namespace q47::render
