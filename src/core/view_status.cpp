#include "core/view_status.h"

#include <cstdio>

namespace q47 {

namespace {

double seconds_between(ViewClock::time_point from, ViewClock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

std::string fixed(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

}  // namespace

void RateMeter::sample(std::uint64_t count, ViewClock::time_point now) {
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

void LinkWatch::sample(const LinkStats& stats, bool link_lost, ViewClock::time_point now) {
  if (stats.frames_accepted != stats_.frames_accepted) last_frame_ = now;
  stats_ = stats;
  lost_ = link_lost;
  frames_.sample(stats.frames_accepted, now);
}

LinkSummary LinkWatch::summary(ViewClock::time_point now) const {
  LinkSummary link;
  link.state = lost_ || !last_frame_ ? LinkState::kNoData : LinkState::kConnected;
  if (last_frame_) link.silent_s = seconds_between(*last_frame_, now);
  link.frames_per_s = frames_.per_second();
  return link;
}

std::string link_text(const LinkSummary& link) {
  if (link.state == LinkState::kConnected) return "connected";
  if (!link.silent_s) return "no data";
  return "no data for " + std::to_string(static_cast<long long>(*link.silent_s)) + " s";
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
  const LinkSummary& link = status.link;
  const LinkStats& counters = status.counters;
  std::string json = "{\"version\":" + json_string(status.version);
  json += ",\"port\":" + json_string(status.port);
  json += ",\"link\":" + json_string(link.state == LinkState::kConnected ? "connected" : "no data");
  json += ",\"link_text\":" + json_string(link_text(link));
  json += ",\"silent_s\":" + (link.silent_s ? fixed(*link.silent_s, 2) : "null");
  json += ",\"REZIM\":" + (status.REZIM ? std::to_string(*status.REZIM) : "null");
  json += ",\"picture\":" + std::to_string(status.picture);
  json += ",\"frames_per_s\":" + fixed(link.frames_per_s, 1);
  json += ",\"pictures_per_s\":" + fixed(status.pictures_per_s, 1);
  json += ",\"receiver\":{\"bytes_received\":" + std::to_string(counters.bytes_received);
  json += ",\"frames_accepted\":" + std::to_string(counters.frames_accepted);
  json += ",\"frames_bad_checksum\":" + std::to_string(counters.frames_bad_checksum);
  json += ",\"frames_bad_letter\":" + std::to_string(counters.frames_bad_letter);
  json += ",\"frames_gap\":" + std::to_string(counters.frames_gap) + "}}";
  return json;
}

}  // namespace q47
