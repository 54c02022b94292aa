// The simulator's console hints against the screens: for every mode the switch selects, with
// every program of the list chosen, the hint that the simulator prints names exactly the soft
// keys that the terminal's screen of that mode then draws, by their labels.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "render/headless.h"
#include "screens/widget_calls.h"
#include "sim/frame_scheduler.h"
#include "sim/simulator.h"

namespace q47::sim {
namespace {

using namespace std::chrono_literals;

// The labels of the soft keys as the screen last drew them: "F<n> LABEL" for each key with a
// label, its two lines joined by a space.
class DrawnKeys : public WidgetObserver {
 public:
  void buttons(const ButtonLabels& labels) override {
    keys.clear();
    for (int key = 0; key < 4; ++key) {
      std::string label;
      for (const char* line : {labels[2 * key], labels[2 * key + 1]}) {
        if (line == nullptr) continue;
        if (!label.empty()) label += ' ';
        label += line;
      }
      for (char& c : label) {
        if (c == '\x03') c = ' ';  // the spacer between "GO" and "TO"
      }
      if (!label.empty()) keys.push_back("F" + std::to_string(key + 1) + " " + label);
    }
  }
  std::vector<std::string> keys;
};

// The keys a hint names before its ";": "F<n> LABEL" each, as DrawnKeys lists them.
std::vector<std::string> keys_named(const std::string& hint) {
  std::string keys = hint.substr(hint.find(": ") + 2);
  keys = keys.substr(0, keys.find(';'));
  std::vector<std::string> named;
  if (!keys.starts_with("F")) return named;  // "no soft keys", "the unlabelled ..."
  for (std::size_t start = 0;;) {
    const auto comma = keys.find(", ", start);
    named.push_back(keys.substr(start, comma - start));
    if (comma == std::string::npos) return named;
    start = comma + 2;
  }
}

class SimHints : public ::testing::Test {
 protected:
  std::unique_ptr<Simulator> simulator;
  MonoTime now{0};

  void send(std::vector<u8> bytes) {
    simulator->receive(bytes, now);
    simulator->run_until(now);
    now += 100ms;
  }
  void switch_to(int position) { send({0x0F, static_cast<u8>(position + 1)}); }
  // The soft keys the terminal draws for the simulator's records as they are.
  std::vector<std::string> drawn_keys() {
    render::HeadlessTerminal terminal;
    EXPECT_TRUE(terminal.start());
    for (const u8 letter : {'U', 'V', 'W', 'X', 'Y'}) {
      terminal.feed_frames(encode_current(letter, simulator->records()));
    }
    DrawnKeys drawn;
    set_widget_observer(&drawn);
    terminal.passes(2);
    set_widget_observer(nullptr);
    return drawn.keys;
  }
};

TEST_F(SimHints, EachModesHintNamesTheSoftKeysItsScreenDraws) {
  constexpr int kProgramSelection = 1, kProgramCount = 18, kFirstChosen = 2;
  for (int entry = 0; entry < kProgramCount; ++entry) {
    for (int position = 0; position < 5; ++position) {
      simulator = std::make_unique<Simulator>(SimConfig{});
      switch_to(kProgramSelection);
      for (int i = 0; i < (entry - kFirstChosen + kProgramCount) % kProgramCount; ++i) {
        send({'l', 0});  // F1: the next program
        send({'L', 0});
      }
      switch_to(position == 0 ? kProgramSelection : 0);
      simulator->take_notes();
      switch_to(position);
      const std::vector<std::string> notes = simulator->take_notes();
      ASSERT_EQ(notes.size(), 1u) << "program " << entry << ", position " << position;
      EXPECT_EQ(keys_named(notes.front()), drawn_keys()) << notes.front();
    }
  }
}

}  // namespace
}  // namespace q47::sim
