#include "core/view_status.h"

#include <cstdio>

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

}  // namespace

void RateMeter::sample(std::uint64_t count, MonoTime now) {
  if (!window_count_ || count < *window_count_) {
    window_count_ = count;
    window_start_ = now;
    return;
  }
  const double elapsed = seconds_between(window_start_, now);
  if (elapsed < 1.0) return;
  rate_ = static_cast<double>(count - *window_count_) / elapsed;
  window_count_ = count;
  window_start_ = now;
}

std::string json_string(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (byte < 0x20 || byte >= 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);  // bytes, not characters
      quoted += escape;
    } else {
      quoted += c;
    }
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
  std::string json = "{\"version\":" + json_string(status.version);
  json += ",\"port\":" + json_string(link.device);
  json += ",\"link\":" + json_string(state);
  json += ",\"link_text\":" + json_string(link_state_text(link));
  json += ",\"silent_s\":" + (silence_known ? std::to_string(link.silent_s) : "null");
  json += ",\"REZIM\":" + (status.REZIM ? std::to_string(*status.REZIM) : "null");
  json += ",\"picture\":" + std::to_string(status.picture);
  json += ",\"frames_per_s\":" + fixed(link.frames_per_second, 1);
  json += ",\"pictures_per_s\":" + fixed(status.pictures_per_s, 1);
  json += ",\"receiver\":{\"bytes_received\":" + std::to_string(counters.bytes_received);
  json += ",\"frames_accepted\":" + std::to_string(counters.frames_accepted);
  json += ",\"frames_bad_checksum\":" + std::to_string(counters.frames_bad_checksum);
  json += ",\"frames_bad_letter\":" + std::to_string(counters.frames_bad_letter);
  json += ",\"frames_gap\":" + std::to_string(counters.frames_gap) + "}}";
  return json;
}

}  // namespace q47
