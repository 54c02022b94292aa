/*
 * Checks how the terminal's arguments become an action, a port, display options and machine names,
 * and what the help and version texts must contain. Most cases go through `read_command_line` with
 * a program name in front, as `main` would receive it. The scale cases call `split_options`
 * directly, to see the chosen mode and what remains once the options are taken out. The text
 * checks tie the help to `settings_help`, so the two cannot drift apart.
 */
#include "core/args.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/settings.h"

namespace q47 {
namespace {

using Action = CommandLine::Action;

// `ignored` is the text of the arguments passed over, joined by single blanks, and is compared for
// each case.
struct ArgsCase {
  std::vector<const char*> args;  // without the program name
  Action action;
  int port;
  const char* ignored;
};

// One argument is read as a port from its leading number, so "2x" and " 2" both mean 2. Several
// arguments select port 1 whatever they say, and the whole list is reported as ignored: "2 2 2"
// does not run port 2. Options are taken out before that count, so "--fullscreen 2" still runs
// port 2, while in "--scale 2" the number is the option's value and a bad one.
TEST(Arguments, PortSelection) {
  const ArgsCase cases[] = {
      {{}, Action::kRun, 1, ""},
      {{"1"}, Action::kRun, 1, ""},
      {{"2"}, Action::kRun, 2, ""},
      {{"2x"}, Action::kRun, 2, ""},
      {{" 2"}, Action::kRun, 2, ""},
      {{"0"}, Action::kBadParameter, 0, ""},
      {{"3"}, Action::kBadParameter, 3, ""},
      {{"x"}, Action::kBadParameter, 1, ""},
      {{""}, Action::kBadParameter, 1, ""},
      {{"-1"}, Action::kBadParameter, -1, ""},
      {{"--bogus"}, Action::kBadParameter, 1, ""},
      {{"--help"}, Action::kHelp, 1, ""},
      {{"-h"}, Action::kHelp, 1, ""},
      {{"--version"}, Action::kVersion, 1, ""},
      {{"5", "x"}, Action::kRun, 1, "5 x"},
      {{"2", "2", "2"}, Action::kRun, 1, "2 2 2"},
      {{"--help", "2"}, Action::kHelp, 1, ""},
      {{"--fullscreen", "--version"}, Action::kVersion, 1, ""},
      {{"--fullscreen", "2"}, Action::kRun, 2, ""},
      {{"--fullscreen", "1", "2"}, Action::kRun, 1, "1 2"},
      {{"--fullscreen", "3"}, Action::kBadParameter, 3, ""},
      {{"--scale", "fit", "2"}, Action::kRun, 2, ""},
      {{"--scale", "whole"}, Action::kRun, 1, ""},
      {{"--scale", "2"}, Action::kBadParameter, 1, ""},
      {{"--scale"}, Action::kBadParameter, 1, ""},
  };
  for (const auto& c : cases) {
    std::vector<const char*> argv{"q47term"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const CommandLine command = read_command_line(static_cast<int>(argv.size()), argv.data());
    // An empty argument list has no first element to name the case by.
    const std::string what = c.args.empty() ? "(none)" : c.args[0];
    EXPECT_EQ(command.action, c.action) << what;
    // The port has a meaning only for a run, so it is not compared for the other actions.
    if (c.action == Action::kRun) {
      EXPECT_EQ(command.port, c.port) << what;
    }
    EXPECT_EQ(command.ignored, c.ignored) << what;
  }
}

// The words after this option lose their usual meaning: "2" selects no port and "--help" asks for
// no help; both are machine names, in the order given.
TEST(Arguments, MtconnectDevicesTakesEveryFollowingArgumentAsAName) {
  const std::vector<const char*> argv{"q47term", "--mtconnect-devices", "bruska-1", "2", "--help"};
  const CommandLine command = read_command_line(static_cast<int>(argv.size()), argv.data());
  EXPECT_EQ(command.action, Action::kMtconnectDevices);
  EXPECT_EQ(command.machine_names, (std::vector<std::string>{"bruska-1", "2", "--help"}));
  const std::vector<const char*> alone{"q47term", "--mtconnect-devices"};
  EXPECT_TRUE(read_command_line(2, alone.data()).machine_names.empty());
}

// Without the option the mode stays empty, which differs from an explicit choice. When the option
// is repeated the last one wins, so "whole" and then "fit" gives `kFit`.
TEST(Arguments, ScaleOption) {
  struct Case {
    std::vector<const char*> argv;
    std::optional<ScaleMode> scale;
  };
  const Case cases[] = {
      {{"q47term"}, std::nullopt},
      {{"q47term", "--scale", "fit"}, ScaleMode::kFit},
      {{"q47term", "--scale", "whole", "--fullscreen"}, ScaleMode::kWhole},
      {{"q47term", "--scale", "whole", "--scale", "fit"}, ScaleMode::kFit},
  };
  for (const Case& c : cases) {
    const auto split = split_options(static_cast<int>(c.argv.size()), c.argv.data());
    ASSERT_TRUE(split.has_value()) << c.argv.size();
    EXPECT_EQ(split->display.scale, c.scale) << c.argv.size();
    // Only the program name is left, which shows that the option and its value are both removed.
    EXPECT_EQ(split->rest.size(), 1u);
  }
  EXPECT_EQ(scale_mode_named("fit"), ScaleMode::kFit);
  // Mode names are matched in their exact case, and a null name gives no mode.
  EXPECT_EQ(scale_mode_named("FIT"), std::nullopt);
  EXPECT_EQ(scale_mode_named(nullptr), std::nullopt);
}

TEST(Arguments, HelpNamesThePortTheKeysThePointerTheViewTheEnvironmentAndTheFiles) {
  const std::string help = help_text();
  EXPECT_TRUE(help.starts_with("Usage: q47term [--fullscreen] [--scale whole|fit] [PORT]\n"))
      << help;
  for (const char* part : {"--help",
                           "--version",
                           "--fullscreen",
                           "--scale",
                           "Q47_SCALE",
                           "Q47_NAME",
                           "F1 to F4",
                           "F5",
                           "F11",
                           "ESC",
                           "also M and K",
                           "finger held on a drawn key",
                           "TCP port",
                           "--mtconnect-devices",
                           "Q47CLCD.CFG",
                           "SCR_xx.BMP",
                           "/etc/default/q47term",
                           "/var/lib/q47term",
                           "\nEnvironment:\n",
                           "\nFiles:\n"}) {
    EXPECT_NE(help.find(part), std::string::npos) << part;
  }
  // The settings text must stand directly below its heading, word for word.
  EXPECT_NE(help.find("\nEnvironment:\n" + settings_help()), std::string::npos);
  const std::string version = version_line();
  ASSERT_TRUE(version.starts_with("q47term ")) << version;
  // The number starts after the 8 characters of "q47term ". It may hold only digits and dots, with
  // exactly two dots: "1.2.3" passes and "1.2" does not.
  const std::string number = version.substr(8);
  EXPECT_TRUE(!number.empty() && number.find_first_not_of("0123456789.") == std::string::npos &&
              std::count(number.begin(), number.end(), '.') == 2)
      << version;
}

}  // namespace
}  // namespace q47
