/*
 * Builds the status object by appending text piece by piece, so each part brings its own leading
 * comma and the braces must balance across functions. status_json writes the link, picture and
 * receiver fields and calls append_machine for the machine's parts; text values pass through
 * json_string. Dates are monotonic times shifted by the snapshot's wall_minus_mono, so they are
 * null before the first state. RateMeter stands apart: it keeps its window between calls and turns
 * a growing count into a rate.
 */
#include "core/view_status.h"

#include <cstdio>
#include <cstdlib>

#include "core/utf8.h"

namespace q47 {

namespace {

double seconds_between(MonoTime from, MonoTime to) {
  return std::chrono::duration<double>(to - from).count();
}

std::string fixed(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// Micrometres as millimetres with three decimals, as a JSON number.
std::string millimetres(std::int32_t um) {
  // Widened first, since the magnitude of the lowest 32-bit value does not fit in 32 bits. The
  // sign is written apart because the quotient of a small value loses it: -5 gives "-0.005".
  const long long magnitude = std::llabs(static_cast<long long>(um));
  char text[24];
  std::snprintf(text, sizeof text, "%s%lld.%03lld", um < 0 ? "-" : "", magnitude / 1000,
                magnitude % 1000);
  return text;
}

const char* level_name(MsgLevel level) {
  switch (level) {
    case MsgLevel::kNone: return "none";
    case MsgLevel::kWarning: return "warning";
    case MsgLevel::kError: return "error";
  }
  return "none";
}

// The machine's parts, each with the date it last changed; null before the first state.
void append_machine(std::string& json, const MachineStateSnapshot& machine) {
  const MachineState& state = machine.state;
  const auto date = [&](MonoTime at) {
    return json_string(iso8601_utc(wall_time(at, machine.wall_minus_mono)));
  };
  // The screen pointer is tested too, as it is dereferenced below. The keys are still written,
  // with null values, so a reader finds the same parts in each status.
  if (machine.generation == 0 || state.screen == nullptr) {
    json +=
        ",\"screen\":null,\"condition\":null,\"program\":null,\"axes\":null,"
        "\"override\":null";
    return;
  }
  const ScreenInfo& screen = *state.screen;
  json += ",\"screen\":{\"REZIM\":" + std::to_string(state.rezim);
  json += ",\"code\":" + json_string(screen.name);
  json += ",\"name_cs\":" + json_string(screen.name_cs);
  json += ",\"name_en\":" + json_string(screen.name_en);
  json += ",\"since\":" + date(state.since.screen) + "}";
  const MachineCondition& condition = state.condition;
  json += ",\"condition\":{\"level\":" + json_string(level_name(condition.level));
  json +=
      ",\"code\":" + (condition.level == MsgLevel::kNone ? "null" : std::to_string(condition.code));
  json += ",\"warning_bit\":" + std::string(condition.warning_bit ? "true" : "false");
  json += ",\"text\":" + json_string(condition.text);
  json += ",\"since\":" + date(state.since.condition) + "}";
  json += ",\"program\":{\"number\":" + std::to_string(state.program);
  json += ",\"label\":" + json_string(state.program_label);
  json += ",\"since\":" + date(state.since.program) + "}";
  json += ",\"axes\":{\"x_mm\":" + millimetres(state.x_um);
  json += ",\"z_mm\":" + millimetres(state.z_um);
  json += ",\"since\":" + date(state.since.axes) + "}";
  json += ",\"override\":{\"percent\":" + std::to_string(state.override_percent);
  json += ",\"since\":" + date(state.since.override_percent) + "}";
}

}  // namespace

void RateMeter::sample(std::uint64_t count, MonoTime now) {
  // The first sample, or a count below the window's start, opens a new window and leaves the last
  // rate standing. Without the second test the unsigned subtraction below would wrap to a huge
  // number.
  if (!window_count_ || count < *window_count_) {
    window_count_ = count;
    window_start_ = now;
    return;
  }
  const double elapsed = seconds_between(window_start_, now);
  if (elapsed < 1.0) return;
  // Divides by the real length of the window, which may exceed a second: from 10 at 0 s to 25 at
  // 1.5 s gives 10.0. The closing sample also opens the next window, so no event falls between
  // two.
  rate_ = static_cast<double>(count - *window_count_) / elapsed;
  window_count_ = count;
  window_start_ = now;
}

std::string json_string(std::string_view text) {
  std::string quoted = "\"";
  while (!text.empty()) {
    const char c = text.front();
    const std::size_t length = utf8_character_length(text);
    // Length zero means that no valid character starts here. Only one byte is replaced and
    // skipped, so the loop moves on and the next byte is tried afresh.
    if (length == 0) {
      quoted += "\\ufffd";
      text.remove_prefix(1);
      continue;
    }
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
      quoted += escape;
    } else {
      quoted.append(text.substr(0, length));
    }
    text.remove_prefix(length);
  }
  return quoted + "\"";
}

std::string status_json(const ViewStatus& status) {
  const LinkStatus& link = status.link;
  const LinkStats& counters = status.counters;
  const char* state = link.state == LinkState::kConnected ? "connected"
                      : link.state == LinkState::kNoData  ? "no data"
                                                          : "device error";
  const bool silence_known = link.frame_seen && link.state != LinkState::kDeviceError;
  const MachineStateSnapshot& machine = status.machine;
  // Unlike append_machine, this test leaves out the screen pointer, so a state without a screen
  // still gives its name and dates.
  const bool known = machine.generation != 0;
  std::string json = "{\"status_version\":" + std::to_string(kStatusVersion);
  json += ",\"version\":" + json_string(status.version);
  json += ",\"name\":" + (known ? json_string(machine.state.name) : "null");
  json +=
      ",\"time\":" +
      (known ? json_string(iso8601_utc(wall_time(status.now, machine.wall_minus_mono))) : "null");
  json += ",\"port\":" + json_string(link.device);
  json += ",\"link\":" + json_string(state);
  json += ",\"link_text\":" + json_string(link_state_text(link));
  json += ",\"link_since\":" + (known ? json_string(iso8601_utc(wall_time(machine.state.since.link,
                                                                          machine.wall_minus_mono)))
                                      : "null");
  json += ",\"silent_s\":" + (silence_known ? std::to_string(link.silent_s) : "null");
  append_machine(json, machine);
  json += ",\"REZIM\":" + (status.REZIM ? std::to_string(*status.REZIM) : "null");
  json += ",\"picture\":" + std::to_string(status.picture);
  json += ",\"frames_per_s\":" + fixed(link.frames_per_second, 1);
  json += ",\"pictures_per_s\":" + fixed(status.pictures_per_s, 1);
  json += ",\"receiver\":{\"bytes_received\":" + std::to_string(counters.bytes_received);
  json += ",\"frames_accepted\":" + std::to_string(counters.frames_accepted);
  json += ",\"frames_bad_checksum\":" + std::to_string(counters.frames_bad_checksum);
  json += ",\"frames_bad_letter\":" + std::to_string(counters.frames_bad_letter);
  // The first brace closes "receiver", the second the whole object.
  json += ",\"frames_gap\":" + std::to_string(counters.frames_gap) + "}}";
  return json;
}

}  // namespace q47
