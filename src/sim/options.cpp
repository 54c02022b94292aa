#include "sim/options.h"

#include <charconv>

namespace q47::sim {

std::variant<SimOptions, std::string> parse_options(std::span<const std::string_view> args) {
  SimOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    auto value = [&](std::string& target) -> std::optional<std::string> {
      if (i + 1 >= args.size()) return std::string(arg) + " needs a value";
      target = args[++i];
      return std::nullopt;
    };
    std::optional<std::string> error;
    if (arg == "--link") {
      error = value(options.link_path);
    } else if (arg == "--device") {
      error = value(options.device_path);
    } else if (arg == "--scenario") {
      error = value(options.scenario_path);
    } else if (arg == "--replay") {
      error = value(options.replay_path);
    } else if (arg == "--fault") {
      std::string fault;
      error = value(fault);
      if (!error) error = add_fault(options.config.faults, fault);
    } else if (arg == "--seed") {
      std::string seed;
      error = value(seed);
      if (!error) {
        const auto [end, code] = std::from_chars(seed.data(), seed.data() + seed.size(), options.config.faults.seed);
        if (code != std::errc{} || end != seed.data() + seed.size()) error = "--seed takes a number";
      }
    } else if (arg == "--verbose") {
      options.verbose = true;
    } else if (arg == "--full-rate") {
      options.config.rates.full_rate = true;
    } else if (arg == "--no-wait") {
      options.wait_for_terminal = false;
    } else if (arg == "--no-takeover") {
      options.takeover = false;
    } else if (arg == "--help" || arg == "-h") {
      options.help = true;
      return options;
    } else {
      error = "unknown option " + std::string(arg);
    }
    if (error) return *error;
  }
  if (options.link_path.empty() == options.device_path.empty()) {
    return std::string("name the line: either --link PATH or --device PATH");
  }
  if (!options.scenario_path.empty() && !options.replay_path.empty()) {
    return std::string("--scenario and --replay exclude each other");
  }
  return options;
}

}  // namespace q47::sim
