// The simulator's command line: which source of screens it takes, which errors it names, and
// where it looks for the tour and the terminal it came with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/options.h"

namespace q47::sim {
namespace {

// Lets the tests write a command line as a braced list, without the program's name in front; the
// views point at string literals, which outlive the call.
Result<SimOptions> parse(std::vector<std::string_view> args) { return parse_options(args); }

TEST(SimOptions, SourcesOfTheScreensExcludeEachOther) {
  struct Case {
    std::vector<std::string_view> args;
    std::string error;  // empty: accepted
  };
  const Case cases[] = {
      {{"--link", "/tmp/l", "--tour"}, ""},
      {{"--device", "/dev/ttyUSB0", "--scenario", "a.q47s"}, ""},
      {{"--link", "/tmp/l", "--replay", "r.q47rec"}, ""},
      {{"--link", "/tmp/l", "--tour", "--scenario", "a.q47s"},
       "--tour, --scenario and --replay exclude each other"},
      {{"--link", "/tmp/l", "--tour", "--replay", "r"},
       "--tour, --scenario and --replay exclude each other"},
      {{"--link", "/tmp/l", "--scenario", "a", "--replay", "r"},
       "--tour, --scenario and --replay exclude each other"},
      {{"--tour"}, "name the line: either --link PATH or --device PATH"},
      {{"--link"}, "--link needs a value"},
  };
  for (const Case& c : cases) {
    const auto parsed = parse(c.args);
    // An accepted command line counts as an empty reason, so one comparison covers both outcomes
    // and error() is read only after a refusal.
    EXPECT_EQ(parsed ? "" : parsed.error().reason, c.error)
        << c.args.size() << " " << c.args.back();
  }
  // The table checks acceptance alone; this shows that the flag also reaches the options.
  EXPECT_TRUE(parse({"--link", "/tmp/l", "--tour"})->tour);
}

TEST(SimOptions, HelpAndVersionNeedNoLine) {
  // --help wins over the unknown option after it and over the missing line, for which --tour alone
  // is refused.
  const auto help = parse({"--help", "--bogus"});
  ASSERT_TRUE(help);
  EXPECT_TRUE(help->help);
  const auto version = parse({"--version"});
  ASSERT_TRUE(version);
  EXPECT_TRUE(version->version);
}

TEST(SimOptions, TourIsLookedForInTheSourceTreeThenWhereThePackagePutsIt) {
  // The last part of the directory is dropped and both places are built on what remains: /usr/bin
  // leaves /usr, which gives /usr/scenarios before /usr/share/q47term/scenarios. Comparing vectors
  // checks the order too.
  EXPECT_EQ(tour_candidates("/home/me/q47term/build"),
            (std::vector<std::string>{"/home/me/q47term/scenarios/tour.q47s",
                                      "/home/me/q47term/share/q47term/scenarios/tour.q47s"}));
  EXPECT_EQ(tour_candidates("/usr/bin"),
            (std::vector<std::string>{"/usr/scenarios/tour.q47s",
                                      "/usr/share/q47term/scenarios/tour.q47s"}));
}

TEST(SimOptions, TerminalIsNamedAsTheSimulatorWasStarted) {
  // Only the last part of the path changes, and a bare name stays without a directory.
  EXPECT_EQ(terminal_command("q47sim"), "q47term");
  EXPECT_EQ(terminal_command("build/q47sim"), "build/q47term");
  EXPECT_EQ(terminal_command("/usr/bin/q47sim"), "/usr/bin/q47term");
  EXPECT_EQ(terminal_command("./q47sim"), "./q47term");
}

}  // namespace
}  // namespace q47::sim
