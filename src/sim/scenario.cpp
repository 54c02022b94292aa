// Line by line: strip the comment, split into tokens (blanks separate, quotes keep blanks), read
// the delay, then each NAME=VALUE or NAME[k]=VALUE token. A line with an error adds no step.
#include "sim/scenario.h"

#include <charconv>
#include <optional>

#include "common/numbers.h"
#include "common/result.h"
#include "common/tokens.h"

namespace q47::sim {

namespace {

// Returns -1 for a character that is no digit, which parse_quoted and parse_hex test before they
// combine two digits.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "\"text\"" with the escapes \" \\ \xNN; only printable ASCII otherwise.
Result<std::vector<u8>> parse_quoted(std::string_view value) {
  // The size test comes first so that a lone quote does not count as both the opening and the
  // closing one.
  if (value.size() < 2 || value.front() != '"' || value.back() != '"') {
    return Error{"expected a quoted text such as \"Program 1\""};
  }
  value = value.substr(1, value.size() - 2);
  std::vector<u8> out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const auto c = static_cast<unsigned char>(value[i]);
    if (c == '\\' && i + 1 < value.size()) {
      const char next = value[++i];
      // i now stands on the x, so the two digits are at i + 1 and i + 2: \x41 gives 4 * 16 + 1 =
      // 65. With fewer than two digits the escape falls through to the error below. This is the
      // way to write bytes outside printable ASCII.
      if (next == 'x' && i + 2 < value.size() && hex_digit(value[i + 1]) >= 0 &&
          hex_digit(value[i + 2]) >= 0) {
        out.push_back(static_cast<u8>(hex_digit(value[i + 1]) * 16 + hex_digit(value[i + 2])));
        i += 2;
      } else if (next == '"' || next == '\\') {
        out.push_back(static_cast<u8>(next));
      } else {
        return Error{"unknown escape in quoted text (use \\\", \\\\ or \\xNN)"};
      }
    } else if (c < 0x20 || c > 0x7E) {
      return Error{"quoted text holds a character outside ASCII: write it as \\xNN"};
    } else {
      out.push_back(c);
    }
  }
  return out;
}

// Takes the digits after the hex: prefix, without blanks between pairs. An empty string is an
// error, so a successful result holds at least one byte; the upper limit is the caller's to check.
Result<std::vector<u8>> parse_hex(std::string_view digits) {
  if (digits.empty() || digits.size() % 2 != 0) {
    return Error{"hex: needs an even number of hexadecimal digits"};
  }
  std::vector<u8> out;
  for (std::size_t i = 0; i < digits.size(); i += 2) {
    const int high = hex_digit(digits[i]);
    const int low = hex_digit(digits[i + 1]);
    if (high < 0 || low < 0) return Error{"hex: holds a character that is no hexadecimal digit"};
    out.push_back(static_cast<u8>(high * 16 + low));
  }
  return out;
}

// The limits of a numeric field as error messages show them. s24_milli counts thousandths, so its
// limits are written out as the decimals a user types and not as raw units.
std::string range_text(const Field& field) {
  if (field.encoding == Encoding::s24_milli) return "-8388.608 to 8388.607";
  return std::to_string(min_value(field.encoding)) + " to " +
         std::to_string(max_value(field.encoding));
}

// Reads FROM~TO/PERIOD or FROM->TO/PERIOD from the right: first the period after the last slash,
// then the two ends. For -10->20/4s the ends are -10->20, the arrow is found at 3, and the result
// is a ramp of shape once from -10 to 20 in 4 s. The ends may come in either order, so a ramp can
// also fall.
Result<Action> parse_ramp(const Field& field, std::string_view value) {
  if (!is_numeric(field.encoding))
    return Error{std::string(field.name) + " cannot ramp: it is not a number"};
  const std::size_t slash = value.rfind('/');
  if (slash == std::string_view::npos)
    return Error{"a ramp needs its period: FROM~TO/PERIOD or FROM->TO/PERIOD"};
  Ramp ramp;
  ramp.field = field;
  // parse_duration accepts 0, since a step may have no delay; a ramp may not, so zero is turned
  // away here.
  const auto period = parse_duration(value.substr(slash + 1));
  if (!period || *period == std::chrono::microseconds::zero()) {
    return Error{"ramp period must be a duration above 0 such as 4s, at most " +
                 std::string(kLongestDurationText)};
  }
  ramp.period = *period;
  const std::string_view ends = value.substr(0, slash);
  // The search starts at 1 because FROM needs at least one character. The arrow is two characters
  // long and the tilde one, which split_size records so that TO starts right after either.
  std::size_t split = ends.find("->", 1);
  std::size_t split_size = 2;
  ramp.shape = Ramp::Shape::once;
  if (split == std::string_view::npos) {
    split = ends.find('~');
    split_size = 1;
    ramp.shape = Ramp::Shape::back_and_forth;
  }
  if (split == std::string_view::npos) return Error{"a ramp is FROM~TO/PERIOD or FROM->TO/PERIOD"};
  const auto from = parse_number(ends.substr(0, split), field.encoding);
  const auto to = parse_number(ends.substr(split + split_size), field.encoding);
  if (!from || !to) {
    return Error{"ramp ends of " + std::string(field.name) + " must be numbers from " +
                 range_text(field)};
  }
  ramp.from = *from;
  ramp.to = *to;
  return Action{ramp};
}

// Turns one token into one action. The order of the tests matters: LINK and NOTE are no fields and
// go first, then an index or hex: is honoured whatever the field's encoding, and only then does
// the encoding decide how the value is read.
Result<Action> parse_assignment(std::string_view token) {
  // The first equals sign splits the token, so a quoted value may hold more of them.
  const std::size_t equals = token.find('=');
  if (equals == std::string_view::npos || equals == 0) {
    return Error{"expected NAME=VALUE, found \"" + std::string(token) + "\""};
  }
  std::string_view name = token.substr(0, equals);
  const std::string_view value = token.substr(equals + 1);
  if (value.empty()) return Error{std::string(name) + " has no value"};

  if (name == "LINK") {
    if (value == "on") return Action{LinkSwitch{true}};
    if (value == "off") return Action{LinkSwitch{false}};
    return Error{"LINK is on or off"};
  }
  if (name == "NOTE") {
    const auto text = parse_quoted(value);
    if (!text) return text.error();
    const std::vector<u8>& bytes = *text;
    return Action{Note{std::string(bytes.begin(), bytes.end())}};
  }

  std::optional<std::size_t> index;
  // The name is not empty here, because an equals sign at position 0 was refused above; back()
  // relies on that.
  if (name.back() == ']') {
    const std::size_t open = name.find('[');
    if (open == std::string_view::npos)
      return Error{"unbalanced [ ] in \"" + std::string(name) + "\""};
    std::size_t k = 0;
    // Drops both brackets: a name of five characters with [ at 1, such as X[12], leaves 5 - 1 - 2
    // = 2 digits. The name ends in ], so [ lies before it and the length cannot go below zero.
    const std::string_view digits = name.substr(open + 1, name.size() - open - 2);
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), k);
    if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size()) {
      return Error{"byte index in \"" + std::string(name) + "\" is not a number"};
    }
    index = k;
    name = name.substr(0, open);
  }
  const auto field = find_field(name);
  if (!field) return Error{"unknown field " + std::string(name)};

  SetBytes set{field->record, field->offset, {}};
  if (index) {
    // Keeps a single byte inside its own field; past it, the offset would reach whatever lies next
    // in the record.
    if (*index >= field->size) {
      return Error{std::string(name) + " has bytes 0 to " + std::to_string(field->size - 1) +
                   ", not " + std::to_string(*index)};
    }
    // Read as u8 even in a wider or signed field, because the index addresses a byte and not the
    // field's number.
    const auto byte = parse_number(value, Encoding::u8);
    if (!byte) return Error{"a single byte is 0 to 255 (or 0x00 to 0xFF)"};
    set.offset += *index;
    set.bytes = {static_cast<u8>(*byte)};
    return Action{set};
  }
  if (value.substr(0, 4) == "hex:") {
    auto bytes = parse_hex(value.substr(4));
    if (!bytes) return bytes.error();
    set.bytes = std::move(bytes).value();
    // Only too many bytes are refused. A shorter value is kept as it is, without padding, so the
    // action then covers just the field's first bytes.
    if (set.bytes.size() > field->size) {
      return Error{std::string(name) + " holds " + std::to_string(field->size) + " bytes, not " +
                   std::to_string(set.bytes.size())};
    }
    return Action{set};
  }
  if (field->encoding == Encoding::text16) {
    auto bytes = parse_quoted(value);
    if (!bytes) return bytes.error();
    set.bytes = std::move(bytes).value();
    if (set.bytes.size() > field->size)
      return Error{std::string(name) + " holds at most 16 characters"};
    // Fills up with blanks so that the action covers the whole field and no tail of a longer
    // earlier text remains: a text of 9 characters in a field of 16 gets 7 blanks.
    set.bytes.resize(field->size, ' ');
    return Action{set};
  }
  if (field->encoding == Encoding::raw) {
    return Error{std::string(name) + " takes bytes: hex:0102... or " + std::string(name) +
                 "[k]=value"};
  }
  // Text and raw fields have returned by now, so a slash in a quoted text is never mistaken for a
  // ramp.
  if (value.find('/') != std::string_view::npos) return parse_ramp(*field, value);
  const auto number = parse_number(value, field->encoding);
  if (!number)
    return Error{std::string(name) + " is a number from " + range_text(*field) + ", not " +
                 std::string(value)};
  set.bytes = encode_number(*number, field->encoding);
  return Action{set};
}

}  // namespace

// Reads a number with the unit ms or s; only a plain 0 may go without one. Gives nothing for
// malformed text and for anything above kLongestDuration. Zero is a valid result, so callers that
// need a positive time must test for it.
std::optional<std::chrono::microseconds> parse_duration(std::string_view text) {
  std::chrono::microseconds scale{0};
  if (text == "0") return std::chrono::microseconds::zero();
  // ms is tested before s, since it ends in s too and would otherwise leave an m behind the
  // number.
  if (text.size() > 2 && text.substr(text.size() - 2) == "ms") {
    scale = std::chrono::milliseconds{1};
    text.remove_suffix(2);
  } else if (text.size() > 1 && text.back() == 's') {
    scale = std::chrono::seconds{1};
    text.remove_suffix(1);
  } else {
    return std::nullopt;
  }
  // The number goes through the thousandths reader (1.5 is 1500 thousandths), which takes up to
  // nine whole digits: the product stays far below the range of 64 bits.
  std::int64_t milli = 0;
  // The first character must be a digit or a point, which shuts out signs and so negative
  // durations.
  if (text.empty() || !(text[0] == '.' || (text[0] >= '0' && text[0] <= '9')) ||
      !parse_thousandths(text, milli)) {
    return std::nullopt;
  }
  // For 1.5s, milli is 1500 and scale 1000000 us, which gives 1500000 us; for 500ms it is 500000 *
  // 1000 / 1000 = 500000 us.
  const std::chrono::microseconds duration = milli * scale / 1000;
  if (duration > kLongestDuration) return std::nullopt;
  return duration;
}

// Collects errors and goes on, so one run shows the faults of many lines. The scenario can hold
// the good steps even when there are errors, so check the errors before playing it.
ParseResult parse_scenario(std::string_view text, std::string_view file_name) {
  ParseResult result;
  int line_number = 0;
  int repeat_line = 0;
  auto report = [&](int line, const std::string& message) {
    result.errors.push_back(std::string(file_name) + ":" + std::to_string(line) + ": " + message);
  };
  while (!text.empty()) {
    ++line_number;
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);

    const auto split = split_tokens(line);
    if (!split) {
      report(line_number, "unterminated quoted text");
      continue;
    }
    const auto& tokens = *split;
    if (tokens.empty()) continue;
    // Blank lines have been passed over already, so they may follow repeat; any other line after
    // it is an error.
    if (repeat_line != 0) {
      report(line_number, "no step may follow repeat (line " + std::to_string(repeat_line) + ")");
      continue;
    }
    if (tokens[0] == "repeat") {
      if (tokens.size() > 1) report(line_number, "repeat stands alone on its line");
      // Set even when extra tokens were reported, so that later steps are still checked against
      // this line.
      repeat_line = line_number;
      result.scenario.repeat = true;
      continue;
    }
    const auto delay = parse_duration(tokens[0]);
    if (!delay) {
      report(line_number, "a step starts with its delay, such as 0, 500ms or 1.5s, at most " +
                              std::string(kLongestDurationText) + ", not \"" + tokens[0] + "\"");
      continue;
    }
    Step step{*delay, line_number, {}};
    bool good = true;
    // A bad token does not end the loop: the rest are still checked and reported, but the step is
    // dropped whole. A line with only a delay passes and becomes a step without actions, which
    // serves as a pause.
    for (std::size_t i = 1; i < tokens.size(); ++i) {
      auto action = parse_assignment(tokens[i]);
      if (!action) {
        report(line_number, action.error().reason);
        good = false;
        continue;
      }
      step.actions.push_back(std::move(action).value());
    }
    if (good) result.scenario.steps.push_back(std::move(step));
  }
  // A repeat whose delays add up to zero would start over at the same instant. Only steps that
  // were kept count, so this can also appear when the lines with a delay had errors of their own.
  if (result.scenario.repeat) {
    std::chrono::microseconds total{0};
    for (const Step& step : result.scenario.steps) total += step.delay;
    if (total == std::chrono::microseconds::zero())
      report(repeat_line, "repeat needs steps before it that take some time");
  }
  return result;
}

}  // namespace q47::sim
