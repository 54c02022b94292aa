/*
 * Runs single passes of the main loop against FakeTerminal, which logs its calls by name, and
 * checks the keyboard layer that feeds the loop. A pass makes its four regular calls and acts on
 * at most one waiting key, which may move Prep, save a picture or end the loop. Typed keys travel
 * through a KeyQueue, while the panel keys only set the shared Fn1 to Fn4 states. The fixture has
 * a queue of its own; tests of the keyboard functions read the shared key_queue().
 */
#include <gtest/gtest.h>

#include "core/keyboard.h"
#include "core/main_loop.h"
#include "core/test_fakes.h"
#include "link/panel_state.h"

namespace q47 {
namespace {

class MainLoop : public ::testing::Test {
 protected:
  FakeTerminal ports;
  KeyQueue keys;
};

TEST_F(MainLoop, PassCallsInOrderAndRunsOnWithoutKey) {
  EXPECT_EQ(main_loop_pass(ports, keys), LoopState::kRunning);
  EXPECT_EQ(ports.log, (std::vector<std::string>{"DispPnl", "SendSts", "RecvSts", "Screen"}));
}

struct KeyCase {
  const char* what;
  std::uint8_t start_prep;
  bool extended;
  std::uint8_t code;
  std::uint8_t expected_prep;
  bool saves;
  LoopState state;
};

// An extended key and a character with the same code act alike: 77 is cursor right and also 'M',
// 75 is cursor left and 'K', 63 is F5 and '?'. That is why extended code 27 ends the loop just as
// ESC does. Small letters have other codes and do nothing. Prep stops at 0 and at 4.
TEST_F(MainLoop, KeyCodesAct) {
  const KeyCase cases[] = {
      {"cursor right", 2, true, 77, 3, false, LoopState::kRunning},
      {"cursor right at 4", 4, true, 77, 4, false, LoopState::kRunning},
      {"cursor right at 3", 3, true, 77, 4, false, LoopState::kRunning},
      {"cursor left", 2, true, 75, 1, false, LoopState::kRunning},
      {"cursor left at 0", 0, true, 75, 0, false, LoopState::kRunning},
      {"cursor left at 1", 1, true, 75, 0, false, LoopState::kRunning},
      {"M", 0, false, 'M', 1, false, LoopState::kRunning},
      {"M at 4", 4, false, 'M', 4, false, LoopState::kRunning},
      {"K", 4, false, 'K', 3, false, LoopState::kRunning},
      {"K at 0", 0, false, 'K', 0, false, LoopState::kRunning},
      {"F5", 1, true, 63, 1, true, LoopState::kRunning},
      {"?", 1, false, '?', 1, true, LoopState::kRunning},
      {"ESC", 3, false, 27, 3, false, LoopState::kEnded},
      {"m", 1, false, 'm', 1, false, LoopState::kRunning},
      {"cursor up", 1, true, 72, 1, false, LoopState::kRunning},
      {"F6", 1, true, 64, 1, false, LoopState::kRunning},
      {"extended code 27 (Alt+[)", 1, true, 27, 1, false, LoopState::kEnded},
  };
  for (const auto& c : cases) {
    Prep = c.start_prep;
    ports.log.clear();
    if (c.extended) {
      keys.push_extended(c.code);
    } else {
      keys.push_character(c.code);
    }
    EXPECT_EQ(main_loop_pass(ports, keys), c.state) << c.what;
    EXPECT_EQ(Prep, c.expected_prep) << c.what;
    // The picture is a fifth call after the four regular ones, so it shows up last in the log.
    EXPECT_EQ(ports.log.size() == 5 && ports.log.back() == "SaveBMP", c.saves) << c.what;
    // An extended key puts two codes in the queue. One left over would be taken for the next row's
    // key, as the rows share the queue.
    EXPECT_FALSE(keys.has_code()) << c.what;
  }
}

TEST_F(MainLoop, OneKeyPerPass) {
  // These three keys are four codes: 0, 77, 'M' and '?'. The first pass has to take two of them
  // and leave the rest.
  keys.push_extended(77);
  keys.push_character('M');
  keys.push_character('?');
  main_loop_pass(ports, keys);
  EXPECT_EQ(Prep, 1);
  main_loop_pass(ports, keys);
  EXPECT_EQ(Prep, 2);
  ports.log.clear();
  main_loop_pass(ports, keys);
  EXPECT_EQ(ports.log.back(), "SaveBMP");
  EXPECT_FALSE(keys.has_code());
}

TEST_F(MainLoop, HeldPanelKeyChangesNothingInTheLoop) {
  InitKbd();
  panel_key_event(PanelKey::kF1, KeyMotion::kPressed);
  // Uses the shared queue, where a panel key would turn up if it were passed on as typed.
  EXPECT_EQ(main_loop_pass(ports, key_queue()), LoopState::kRunning);
  EXPECT_EQ(Prep, 0);
  EXPECT_EQ(ports.log.size(), 4u);
}

TEST(KeyQueueTest, ExtendedKeyGivesZeroThenScanCode) {
  KeyQueue keys;
  keys.push_extended(63);
  keys.push_character('a');
  EXPECT_EQ(keys.read_code(), 0);
  EXPECT_TRUE(keys.has_code());
  EXPECT_EQ(keys.read_code(), 63);
  EXPECT_EQ(keys.read_code(), 'a');
  EXPECT_FALSE(keys.has_code());
  // An empty queue also reads as 0, the same as the start of an extended key, so ask has_code()
  // first.
  EXPECT_EQ(keys.read_code(), 0);
}

TEST(KeyQueueTest, FullQueueDropsFurtherKeys) {
  KeyQueue keys;
  // A full queue keeps its oldest keys in order and loses the new ones.
  for (int i = 0; i < 20; ++i) keys.push_character(static_cast<std::uint8_t>('a' + i));
  for (std::size_t i = 0; i < KeyQueue::kCapacity; ++i) {
    EXPECT_EQ(keys.read_code(), 'a' + i);
  }
  EXPECT_FALSE(keys.has_code());
}

TEST(Keyboard, PanelKeysSetStatesAndNeverReachTheQueue) {
  InitKbd();
  panel_key_event(PanelKey::kF1, KeyMotion::kPressed);
  panel_key_event(PanelKey::kF1, KeyMotion::kPressed);  // repeated make code
  EXPECT_EQ(Fn1.load(), 1);
  panel_key_event(PanelKey::kF3, KeyMotion::kPressed);
  panel_key_event(PanelKey::kF4, KeyMotion::kPressed);
  EXPECT_EQ(Fn3.load(), 1);
  EXPECT_EQ(Fn4.load(), 1);
  panel_key_event(PanelKey::kF1, KeyMotion::kReleased);
  // One release is enough after two presses: the state is a flag and not a count.
  EXPECT_EQ(Fn1.load(), 0);
  EXPECT_EQ(Fn2.load(), 0);
  EXPECT_FALSE(key_queue().has_code());
}

// The release of a key may never arrive once the focus is gone, so all four are let go at once.
TEST(Keyboard, FocusLossReleasesEveryKey) {
  InitKbd();
  for (auto key : {PanelKey::kF1, PanelKey::kF2, PanelKey::kF3, PanelKey::kF4}) {
    panel_key_event(key, KeyMotion::kPressed);
  }
  release_panel_keys();
  for (auto* state : {&Fn1, &Fn2, &Fn3, &Fn4}) EXPECT_EQ(state->load(), 0);
}

// Capture lasts from InitKbd() to CloseKbd(). Closing stops new events but leaves the codes
// already queued: 'M', then 0 and 77, can still be read, while the later 'K' never got in.
TEST(Keyboard, EventsOutsideTheCaptureAreIgnored) {
  panel_key_event(PanelKey::kF2, KeyMotion::kPressed);
  character_typed('M');
  EXPECT_EQ(Fn2.load(), 0);
  EXPECT_FALSE(key_queue().has_code());

  InitKbd();
  character_typed('M');
  extended_key_typed(77);
  CloseKbd();
  character_typed('K');
  panel_key_event(PanelKey::kF2, KeyMotion::kPressed);
  EXPECT_EQ(Fn2.load(), 0);
  EXPECT_EQ(key_queue().read_code(), 'M');
  EXPECT_EQ(key_queue().read_code(), 0);
  EXPECT_EQ(key_queue().read_code(), 77);
  EXPECT_FALSE(key_queue().has_code());
}

}  // namespace
}  // namespace q47
