#include "sim/faults.h"

#include <charconv>

#include "link/frame.h"
#include "sim/scenario.h"

namespace q47::sim {
namespace {

bool strikes(unsigned every, std::uint64_t frame_number) {
  return every != 0 && frame_number % every == 0;
}

std::optional<unsigned> parse_every(std::string_view text) {
  unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size() || value == 0) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

Status add_fault(FaultConfig& config, std::string_view option) {
  const std::size_t colon = option.find(':');
  const std::string_view kind = option.substr(0, colon);
  const std::string_view value = colon == std::string_view::npos ? "" : option.substr(colon + 1);
  if (kind == "silence") {
    const std::size_t slash = value.find('/');
    const auto period = parse_duration(value.substr(0, slash));
    const auto length =
        slash == std::string_view::npos ? std::nullopt : parse_duration(value.substr(slash + 1));
    if (!period || !length || *length == std::chrono::microseconds::zero() || *length >= *period) {
      return Error{"silence takes PERIOD/LENGTH with LENGTH shorter than PERIOD, each at most " +
                   std::string(kLongestDurationText) + ", such as silence:30s/6s"};
    }
    config.silence_period = *period;
    config.silence_length = *length;
    return Done{};
  }
  unsigned* target = kind == "badsum"    ? &config.bad_checksum_every
                     : kind == "cut"     ? &config.cut_every
                     : kind == "garbage" ? &config.garbage_every
                                         : nullptr;
  if (target == nullptr)
    return Error{"unknown fault \"" + std::string(kind) + "\": badsum, cut, garbage or silence"};
  const auto every = parse_every(value);
  if (!every)
    return Error{std::string(kind) +
                 " takes how often it strikes, every Nth frame: " + std::string(kind) + ":10"};
  *target = *every;
  return Done{};
}

FaultInjector::FaultInjector(FaultConfig config) : config_(config), random_(config.seed) {}

bool FaultInjector::silent_at(MonoTime now) const {
  if (config_.silence_period == std::chrono::microseconds::zero() || now < MonoTime{0})
    return false;
  return now % config_.silence_period >= config_.silence_period - config_.silence_length;
}

FaultInjector::Output FaultInjector::apply(std::vector<u8> frame) {
  ++frame_number_;
  Output out;
  if (strikes(config_.garbage_every, frame_number_)) {
    const auto count = std::uniform_int_distribution<std::size_t>(1, 16)(random_);
    std::uniform_int_distribution<int> any_byte(0, 254);
    for (std::size_t i = 0; i < count; ++i) {
      const int b = any_byte(random_);
      out.bytes.push_back(static_cast<u8>(b >= kFrameStart ? b + 1 : b));  // never 0xAA
    }
    counts_.garbage_bytes += count;
  }
  if (strikes(config_.bad_checksum_every, frame_number_)) {
    frame.back() = static_cast<u8>(frame.back() + 1);
    ++counts_.bad_checksum;
  } else if (strikes(config_.cut_every, frame_number_) && frame.size() > 1) {
    const auto keep = std::uniform_int_distribution<std::size_t>(1, frame.size() - 1)(random_);
    frame.resize(keep);
    out.pause_after = kCutPause;
    ++counts_.cut;
  } else {
    ++counts_.frames;
  }
  out.bytes.insert(out.bytes.end(), frame.begin(), frame.end());
  return out;
}

}  // namespace q47::sim
