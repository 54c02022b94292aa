/*
 * Runs the whole terminal, from the command line to the exit status, against ports that only write
 * down what is called. Each test sets up the fake ports or the key queue, calls run_terminal() and
 * compares the log with sequences joined from kStartUp, kPass and kShutdown, so both the set of
 * calls and their order are fixed. Console lines and error lines are collected apart from the log.
 * Keys are fed from the before_pass hook, which the fake calls inside await_pass().
 */
#include <gtest/gtest.h>

#include "core/args.h"
#include "core/terminal.h"
#include "core/test_fakes.h"
#include "graphics/graphapi.h"
#include "graphics/banks.h"
#include "link/panel_state.h"

namespace q47 {
namespace {

using Log = std::vector<std::string>;

const Log kPass = {"DispPnl", "SendSts", "RecvSts", "Screen"};
// Tests replace or read entry 3, the port, so a step added before InitCOM shifts that index.
const Log kStartUp = {"settings", "LoadCfg", "InitGraph", "InitCOM(1)", "InitKbd", "InitScr"};
// Keyboard, port and graphics close in the reverse order of their start, and the configuration is
// saved after them.
const Log kShutdown = {"CloseKbd", "CloseCOM", "CloseGraph", "SaveCfg"};

Log concat(std::initializer_list<Log> parts) {
  Log all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

class Terminal : public ::testing::Test {
 protected:
  // Puts the program name in front, as main() receives it. The list is taken by value, so the
  // caller's own stays as it was.
  int run(std::vector<const char*> args) {
    args.insert(args.begin(), "q47term");
    return run_terminal(static_cast<int>(args.size()), args.data(), ports, keys);
  }
  FakeTerminal ports;
  KeyQueue keys;
};

TEST_F(Terminal, StartsPassesUntilEscAndShutsDownInReverse) {
  // The key is queued before pass 3 does its work, and that pass still runs to its end: the log
  // holds three full passes before the shutdown.
  ports.before_pass = [this](int pass) {
    if (pass == 3) keys.push_character(27);
  };
  EXPECT_EQ(run({}), 0);
  EXPECT_EQ(ports.log, concat({kStartUp, kPass, kPass, kPass, kShutdown}));
  EXPECT_TRUE(ports.console.empty());
}

TEST_F(Terminal, EndRequestEndsAfterThatPassLikeEsc) {
  ports.end_request_at_pass = 2;
  EXPECT_EQ(run({"2"}), 0);
  Log start = kStartUp;
  start[3] = "InitCOM(2)";
  EXPECT_EQ(ports.log, concat({start, kPass, kPass, kShutdown}));
}

TEST_F(Terminal, GraphicsWithoutMemoryEndsAtOnceWithStatusOne) {
  // A failed graphics start skips the shutdown as well: nothing is closed and SaveCfg is not
  // called.
  ports.graph_start = GraphStart::kNoMemory;
  EXPECT_EQ(run({}), 1);
  EXPECT_EQ(ports.log, (Log{"settings", "LoadCfg", "InitGraph"}));
  EXPECT_EQ(ports.console, (Log{"Malo pameti"}));
}

// The graphics start itself, with the controller banks' reservation failing.
class TerminalWithRealGraphics : public FakeTerminal {
 public:
  // The base call is there for its log entry and the stored options; its return value is dropped
  // in favour of the real InitGraph(), where 0 means success.
  GraphStart init_graph(const DisplayOptions& options) override {
    FakeTerminal::init_graph(options);
    return InitGraph() == 0 ? GraphStart::kReady : GraphStart::kNoMemory;
  }
};

TEST_F(Terminal, BanksOutOfMemoryGiveMaloPameti) {
  // A null reservation makes InitGraph() return something other than 0, which init_graph() reports
  // as kNoMemory.
  bank_allocator.reserve = [](std::size_t) -> void* { return nullptr; };
  TerminalWithRealGraphics real;
  const char* argv[] = {"q47term"};
  EXPECT_EQ(run_terminal(1, argv, real, keys), 1);
  EXPECT_EQ(real.log, (Log{"settings", "LoadCfg", "InitGraph"}));
  EXPECT_EQ(real.console, (Log{"Malo pameti"}));
}

TEST_F(Terminal, NoDisplayEndsAtOnceWithoutTheMemoryMessage) {
  ports.graph_start = GraphStart::kNoDisplay;
  EXPECT_EQ(run({}), 1);
  EXPECT_EQ(ports.log, (Log{"settings", "LoadCfg", "InitGraph"}));
  EXPECT_TRUE(ports.console.empty());
}

TEST_F(Terminal, BadParameterEndsBeforeAnythingAndThenShowsTheUsage) {
  for (const char* arg : {"0", "3", "x", "--bogus"}) {
    // The ports are shared by all rounds of the loop, so lines left from the previous argument
    // would spoil the comparisons.
    ports.log.clear();
    ports.console.clear();
    ports.errors.clear();
    EXPECT_EQ(run({arg}), 1) << arg;
    EXPECT_TRUE(ports.log.empty()) << arg;
    EXPECT_EQ(ports.console, (Log{"\r\nBad parameter ..."})) << arg;
    EXPECT_EQ(ports.errors, (Log{kUsageLine})) << arg;
  }
}

// The command lines of the report, and what they do now.
TEST_F(Terminal, HelpVersionAndExtraArgumentsAreAnswered) {
  struct Case {
    std::vector<const char*> args;
    int status;
    Log console;
    Log errors;
    bool runs;
  };
  const Case cases[] = {
      {{"--help"}, 0, {help_text()}, {}, false},
      {{"-h"}, 0, {help_text()}, {}, false},
      {{"--version"}, 0, {version_line()}, {}, false},
      {{"1", "2"},
       0,
       {},
       {"more than one argument (1 2): all are ignored and port 1 is used"},
       true},
  };
  for (const Case& c : cases) {
    // A new fake also sets passes back to 0. Without that the count would go on from the last run
    // and never equal 1 again, so the end request would not come.
    ports = FakeTerminal();
    ports.end_request_at_pass = 1;
    EXPECT_EQ(run(c.args), c.status) << c.args[0];
    EXPECT_EQ(ports.console, c.console) << c.args[0];
    EXPECT_EQ(ports.errors, c.errors) << c.args[0];
    EXPECT_EQ(!ports.log.empty(), c.runs) << c.args[0];
    if (c.runs) {
      EXPECT_EQ(ports.log[3], "InitCOM(1)");
    }
  }
}

TEST_F(Terminal, OptionsAreTakenOutBeforeThePortIsRead) {
  struct Case {
    std::vector<const char*> args;
    int status;
    const char* init_com;  // nothing: ended before the start-up
    bool fullscreen;
  };
  // Options are removed first and what remains is judged: "--fullscreen 3" fails on the 3, and
  // "--bogus 2" fails although the port is valid.
  const Case cases[] = {
      {{"--fullscreen"}, 0, "InitCOM(1)", true},
      {{"--fullscreen", "2"}, 0, "InitCOM(2)", true},
      {{"2", "--fullscreen"}, 0, "InitCOM(2)", true},
      {{"2"}, 0, "InitCOM(2)", false},
      {{"--fullscreen", "3"}, 1, nullptr, false},
      {{"--fullscreen", "1", "2"}, 0, "InitCOM(1)", true},  // two arguments: ignored, port 1
      {{"--bogus"}, 1, nullptr, false},
      {{"--bogus", "2"}, 1, nullptr, false},
  };
  for (const Case& c : cases) {
    ports.log.clear();
    ports.console.clear();
    // Clears the options of the previous case, so that fullscreen can only come from this run.
    ports.display = {};
    // Sends Esc in whichever pass comes, because the pass count carries on from case to case here.
    ports.before_pass = [this](int) { keys.push_character(27); };
    EXPECT_EQ(run(c.args), c.status) << c.args.front();
    if (c.init_com == nullptr) {
      EXPECT_TRUE(ports.log.empty()) << c.args.front();
      EXPECT_EQ(ports.console, (Log{"\r\nBad parameter ..."})) << c.args.front();
      // A refused command line leaves the log empty, so there is no entry to look at below.
      continue;
    }
    ASSERT_GE(ports.log.size(), 3u);
    EXPECT_EQ(ports.log[3], c.init_com) << c.args.front();
    EXPECT_EQ(ports.display.fullscreen, c.fullscreen) << c.args.front();
  }
}

TEST_F(Terminal, SwitchPositionAtEscIsWhatShutdownSees) {
  ports.before_pass = [this](int pass) {
    // 77 is also the code of 'M', so the first two passes bring the same number once as an
    // extended key and once as a character.
    if (pass == 1) keys.push_extended(77);
    if (pass == 2) keys.push_character('M');
    if (pass == 3) keys.push_character(27);
  };
  EXPECT_EQ(run({"5", "6"}), 0);
  // Read after run_terminal() has returned, so neither the pass with Esc nor the shutdown has
  // reset it.
  EXPECT_EQ(Prep, 2);
  EXPECT_EQ(ports.log[3], "InitCOM(1)");
}

}  // namespace
}  // namespace q47
