#include "sim/options.h"

#include <charconv>
#include <filesystem>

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
    } else if (arg == "--tour") {
      options.tour = true;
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
        const auto [end, code] =
            std::from_chars(seed.data(), seed.data() + seed.size(), options.config.faults.seed);
        if (code != std::errc{} || end != seed.data() + seed.size())
          error = "--seed takes a number";
      }
    } else if (arg == "--verbose") {
      options.verbose = true;
    } else if (arg == "--full-rate") {
      options.config.rates.full_rate = true;
    } else if (arg == "--no-wait") {
      options.wait_for_terminal = false;
    } else if (arg == "--no-takeover") {
      options.config.takeover = false;
    } else if (arg == "--help" || arg == "-h") {
      options.help = true;
      return options;
    } else if (arg == "--version") {
      options.version = true;
      return options;
    } else {
      error = "unknown option " + std::string(arg);
    }
    if (error) return *error;
  }
  if (options.link_path.empty() == options.device_path.empty()) {
    return std::string("name the line: either --link PATH or --device PATH");
  }
  if (int{options.tour} + int{!options.scenario_path.empty()} + int{!options.replay_path.empty()} >
      1) {
    return std::string("--tour, --scenario and --replay exclude each other");
  }
  return options;
}

std::vector<std::string> tour_candidates(std::string_view program_folder) {
  const std::filesystem::path up = std::filesystem::path(program_folder) / "..";
  return {(up / "scenarios/tour.q47s").lexically_normal().string(),
          (up / "share/q47term/scenarios/tour.q47s").lexically_normal().string()};
}

std::string terminal_command(std::string_view argv0) {
  const std::size_t slash = argv0.rfind('/');
  if (slash == std::string_view::npos) return "q47term";
  return std::string(argv0.substr(0, slash + 1)) + "q47term";
}

}  // namespace q47::sim
