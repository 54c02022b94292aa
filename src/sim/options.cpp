/*
 * Turns the argument list into SimOptions in one pass from left to right and stops at the first
 * error. Checks that concern several options together wait until the whole list is read, so the
 * order of the options does not matter to them. The two helpers below derive paths from text alone
 * and do not look whether anything exists there.
 */
#include "sim/options.h"

#include <charconv>
#include <filesystem>

namespace q47::sim {

Result<SimOptions> parse_options(std::span<const std::string_view> args) {
  SimOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // Moves the loop's own index, so the value is not read again as an option; it is taken as it
    // stands, even when it starts with dashes.
    auto value = [&](std::string& target) -> Status {
      if (i + 1 >= args.size()) return Error{std::string(arg) + " needs a value"};
      target = args[++i];
      return Done{};
    };
    Status understood = Done{};
    if (arg == "--link") {
      understood = value(options.link_path);
    } else if (arg == "--device") {
      understood = value(options.device_path);
    } else if (arg == "--scenario") {
      understood = value(options.scenario_path);
    } else if (arg == "--tour") {
      options.tour = true;
    } else if (arg == "--replay") {
      understood = value(options.replay_path);
    } else if (arg == "--fault") {
      std::string fault;
      understood = value(fault);
      if (understood) understood = add_fault(options.config.faults, fault);
    } else if (arg == "--seed") {
      std::string seed;
      understood = value(seed);
      if (understood) {
        const auto [end, code] =
            std::from_chars(seed.data(), seed.data() + seed.size(), options.config.faults.seed);
        // from_chars stops at the first character that does not fit, so "47x" gives 47 without an
        // error code; only the end position shows the rest.
        if (code != std::errc{} || end != seed.data() + seed.size())
          understood = Error{"--seed takes a number"};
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
      // Returns before the checks after the loop, so --help works without a line being named.
      options.help = true;
      return options;
    } else if (arg == "--version") {
      options.version = true;
      return options;
    } else {
      understood = Error{"unknown option " + std::string(arg)};
    }
    if (!understood) return understood.error();
  }
  // Equal means both empty or both given; exactly one has to be set.
  if (options.link_path.empty() == options.device_path.empty()) {
    return Error{"name the line: either --link PATH or --device PATH"};
  }
  if (int{options.tour} + int{!options.scenario_path.empty()} + int{!options.replay_path.empty()} >
      1) {
    return Error{"--tour, --scenario and --replay exclude each other"};
  }
  return options;
}

// For "/usr/bin" the second candidate becomes "/usr/share/q47term/scenarios/tour.q47s".
std::vector<std::string> tour_candidates(std::string_view program_folder) {
  const std::filesystem::path up = std::filesystem::path(program_folder) / "..";
  return {(up / "scenarios/tour.q47s").lexically_normal().string(),
          (up / "share/q47term/scenarios/tour.q47s").lexically_normal().string()};
}

// Keeps the slash: "./q47sim" gives "./q47term", while a bare name leaves the search to the PATH.
std::string terminal_command(std::string_view argv0) {
  const std::size_t slash = argv0.rfind('/');
  if (slash == std::string_view::npos) return "q47term";
  return std::string(argv0.substr(0, slash + 1)) + "q47term";
}

}  // namespace q47::sim
