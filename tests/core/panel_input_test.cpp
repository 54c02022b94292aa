// Who holds the panel keys, the pointers' gestures on the panel, and the switch moves they queue.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/keyboard.h"
#include "core/main_loop.h"
#include "core/panel_input.h"
#include "link/panel_state.h"

namespace q47 {
namespace {

// Page pixels of the panel's elements (tests/panel/hits_test.cpp checks the areas themselves).
constexpr PagePoint kOnF1{392, 150}, kOnF2{392, 210}, kOnF3{392, 270}, kOnF4{392, 330};
// Left of F1 at the same height: off the key but still inside the picture.
constexpr PagePoint kBesideF1{355, 150};
constexpr PagePoint kMark3{549, 231}, kPictogram0{474, 239};
// The points lie around the knob, and y grows downwards, so 200 is above the knob's 270. A drag is
// read by its direction from the knob: up and left gives position 1, straight up 2, far right 4.
constexpr PagePoint kKnob{528, 270}, kUpAndLeft{500, 240}, kStraightUp{528, 200},
    kFarRight{600, 269};
constexpr PagePoint kScreen{100, 200};

// "F1..F4" as 0/1 characters.
std::string held_text(const std::bitset<4>& held) {
  // Puts F1 first. bitset's own to_string would start with the highest bit and give F4 first.
  std::string text;
  for (std::size_t k = 0; k < 4; ++k) text += held[k] ? '1' : '0';
  return text;
}

// Keyboard and pointers are separate sources, and a key is down while at least one of them holds
// it. A release from one source must not lift a key that another still holds.
TEST(PanelKeyHolds, AKeyIsHeldWhileAnySourceHoldsIt) {
  PanelKeyHolds holds;
  holds.keyboard(PanelKey::kF1, KeyMotion::kPressed);
  holds.pointer(7, PanelKey::kF1);
  holds.keyboard(PanelKey::kF1, KeyMotion::kReleased);
  EXPECT_EQ(held_text(holds.held()), "1000") << "the pointer still holds F1";
  holds.pointer(8, PanelKey::kF3);
  holds.pointer(9, PanelKey::kF4);
  EXPECT_EQ(held_text(holds.held()), "1011") << "three fingers, three keys";
  holds.pointer(7, std::nullopt);
  EXPECT_EQ(held_text(holds.held()), "0011");
  // A pointer holds at most one key, so giving finger 8 another key lets go of F3.
  holds.pointer(8, PanelKey::kF4);
  EXPECT_EQ(held_text(holds.held()), "0001") << "two fingers on F4";
  // Finger 9 leaves F4, but finger 8 is still on it.
  holds.pointer(9, std::nullopt);
  EXPECT_EQ(held_text(holds.held()), "0001");
}

TEST(PanelKeyHolds, PointersBeyondTheLimitHoldNothing) {
  PanelKeyHolds holds;
  // Takes up all the places for pointers, with one and the same key.
  for (PointerId id = 0; id < static_cast<PointerId>(kMostPointers); ++id)
    holds.pointer(id, PanelKey::kF1);
  // With no place free, the new pointer is ignored: F2 stays up and no other pointer loses its
  // key.
  holds.pointer(100, PanelKey::kF2);
  EXPECT_EQ(held_text(holds.held()), "1000");
  holds.pointer(0, std::nullopt);
  // The refused pointer was not remembered, so it must report again to get the place that pointer
  // 0 has just left.
  holds.pointer(100, PanelKey::kF2);
  EXPECT_EQ(held_text(holds.held()), "1100");
}

struct GestureStep {
  const char* what;
  PointerEvent::Kind kind;
  PointerId id;
  // Empty when the pointer is outside the picture, or where the place does not matter, as for a
  // lift.
  std::optional<PagePoint> at;
  const char* held;                  // F1..F4 after the step
  // Empty when the step turns nothing, which differs from position 0, a real position.
  std::optional<std::uint8_t> turn;  // the switch position the step turns to
};

using K = PointerEvent::Kind;

// Plays the steps through one set of holds and pointers, so each step starts from what the earlier
// ones left behind. The held keys and the turn are compared after each step.
void run_gesture(const std::vector<GestureStep>& steps) {
  PanelKeyHolds holds;
  PanelPointers pointers;
  for (const GestureStep& step : steps) {
    // Stays empty for a lift, since up() only lets go and gives no position.
    std::optional<std::uint8_t> turn;
    switch (step.kind) {
      case K::kDown: turn = pointers.down(step.id, step.at, holds); break;
      case K::kMoved: turn = pointers.moved(step.id, step.at, holds); break;
      case K::kUp: pointers.up(step.id, holds); break;
    }
    EXPECT_EQ(held_text(holds.held()), step.held) << step.what;
    EXPECT_EQ(turn, step.turn) << step.what;
  }
}

// The key is fixed by where the pointer went down. Sliding off lets go of it, coming back presses
// it again, and passing over another key does nothing. After the lift the pointer is forgotten, so
// a move alone cannot press a key.
TEST(PanelPointers, AKeyIsHeldWhileThePointerStaysOnIt) {
  run_gesture({
      {"down on F1", K::kDown, 1, kOnF1, "1000", {}},
      {"move within F1", K::kMoved, 1, PagePoint{370, 128}, "1000", {}},
      {"slide off F1", K::kMoved, 1, kBesideF1, "0000", {}},
      {"slide onto F2: only the key it went down on", K::kMoved, 1, kOnF2, "0000", {}},
      {"back onto F1", K::kMoved, 1, kOnF1, "1000", {}},
      {"out of the picture", K::kMoved, 1, std::nullopt, "0000", {}},
      {"back again", K::kMoved, 1, kOnF1, "1000", {}},
      {"lift", K::kUp, 1, kOnF1, "0000", {}},
      {"moving after the lift holds nothing", K::kMoved, 1, kOnF1, "0000", {}},
  });
}

// Each pointer id has its own gesture, so a finger on the screen or one that lifts does not
// disturb the keys of the others.
TEST(PanelPointers, FingersOnSeveralKeysHoldSeveralKeys) {
  run_gesture({
      {"finger A on F3", K::kDown, 10, kOnF3, "0010", {}},
      {"finger B on F4", K::kDown, 11, kOnF4, "0011", {}},
      {"finger C on the screen", K::kDown, 12, kScreen, "0011", {}},
      {"A lifts", K::kUp, 10, std::nullopt, "0001", {}},
      {"B lifts", K::kUp, 11, std::nullopt, "0000", {}},
  });
}

// A mark turns the switch once, as the pointer goes down, and ignores the moves after it. The knob
// does the opposite: grabbing it turns nothing and each move gives a position by direction. Over
// F1, far to the left, that is 0, and the key stays up because the gesture belongs to the knob.
TEST(PanelPointers, TapsOnMarksAndDragsOfTheKnobTurnTheSwitch) {
  run_gesture({
      {"tap on the mark of position 3", K::kDown, 1, kMark3, "0000", 3},
      {"moving from a mark turns nothing", K::kMoved, 1, kStraightUp, "0000", {}},
      {"lift", K::kUp, 1, {}, "0000", {}},
      {"tap on the hand pictogram", K::kDown, 1, kPictogram0, "0000", 0},
      {"lift", K::kUp, 1, {}, "0000", {}},
      {"grab the knob", K::kDown, 2, kKnob, "0000", {}},
      {"drag up and left", K::kMoved, 2, kUpAndLeft, "0000", 1},
      {"drag straight up", K::kMoved, 2, kStraightUp, "0000", 2},
      {"drag over F1: the knob follows, F1 stays up", K::kMoved, 2, kOnF1, "0000", 0},
      {"drag far right", K::kMoved, 2, kFarRight, "0000", 4},
      {"drag out of the picture", K::kMoved, 2, std::nullopt, "0000", {}},
      {"let go", K::kUp, 2, {}, "0000", {}},
      {"moving after letting go", K::kMoved, 2, kUpAndLeft, "0000", {}},
  });
}

// The capture: pointers and keyboard together in `Fn1`..`Fn4`, and switch moves queued as the
// cursor keys the main loop acts on.
class PointerCapture : public ::testing::Test {
 protected:
  void SetUp() override { InitKbd(); }

  static void pointer(K kind, PointerId id, std::optional<PagePoint> at) {
    pointer_event({kind, id, at});
  }

  // The codes waiting, in order.
  static std::vector<int> queued_codes() {
    std::vector<int> codes;
    while (key_queue().has_code()) codes.push_back(key_queue().read_code());
    return codes;
  }

  // The code the main loop acts on for each keystroke waiting, oldest first; the queue is left
  // as it is.
  static std::vector<int> acting_codes() {
    std::vector<int> codes;
    // size() counts keystrokes, not codes, so an extended key appears once here, as its second
    // code.
    for (std::size_t i = 0; i < key_queue().size(); ++i)
      codes.push_back(key_queue().acting_code(i));
    return codes;
  }

  // What a pass does with the oldest key (a cursor key turns the switch).
  static void act_on_one_key() {
    // handle_key needs ports to call; these do nothing, which leaves the change of the switch as
    // the effect to observe.
    struct : PassPorts {
      void disp_pnl() override {}
      void send_sts() override {}
      void recv_sts() override {}
      void screen() override {}
      void save_bmp() override {}
    } ports;
    std::uint8_t code = key_queue().read_code();
    // A 0 announces an extended key whose own code comes next. Both must be read in the same pass,
    // or the second would be taken as a key of its own.
    if (code == 0) code = key_queue().read_code();
    (void)handle_key(code, ports);
  }
};

TEST_F(PointerCapture, KeyboardAndPointerHoldTheSameKey) {
  panel_key_event(PanelKey::kF1, KeyMotion::kPressed);
  pointer(K::kDown, 0, kOnF1);
  // The keyboard has let go, but the pointer still holds F1, so the level the main loop reads
  // stays 1.
  panel_key_event(PanelKey::kF1, KeyMotion::kReleased);
  EXPECT_EQ(Fn1.load(), 1);
  pointer(K::kUp, 0, kOnF1);
  EXPECT_EQ(Fn1.load(), 0);
  pointer(K::kDown, 0, kOnF2);
  // Drops the pointers along with the keys, because a lift may never arrive after the focus is
  // gone. The move that follows must not press F2 again; that takes a new press.
  release_panel_keys();  // focus lost
  EXPECT_EQ(Fn2.load(), 0);
  pointer(K::kMoved, 0, kOnF2);
  EXPECT_EQ(Fn2.load(), 0) << "a forgotten pointer holds nothing";
  EXPECT_TRUE(queued_codes().empty());
}

// keys_changed_by answers which keys an event would change, in either direction, without applying
// it. The real Fn levels and the queue must be the same afterwards.
TEST_F(PointerCapture, TryingAnEventChangesNothing) {
  EXPECT_EQ(held_text(keys_changed_by({K::kDown, 0, kOnF3})), "0010");
  EXPECT_EQ(held_text(keys_changed_by(PanelKey::kF2, KeyMotion::kPressed)), "0100");
  EXPECT_EQ(Fn3.load(), 0);
  EXPECT_EQ(Fn2.load(), 0);
  pointer(K::kDown, 0, kOnF3);
  // F3 is now really held, so lifting would change it, while moving within the key would change
  // nothing.
  EXPECT_EQ(held_text(keys_changed_by({K::kUp, 0, kOnF3})), "0010");
  EXPECT_EQ(held_text(keys_changed_by({K::kMoved, 0, kOnF3})), "0000");
  EXPECT_EQ(held_text(keys_changed_by({K::kDown, 1, kMark3})), "0000");
  EXPECT_EQ(Fn3.load(), 1);
  EXPECT_TRUE(queued_codes().empty()) << "a tried tap on a mark queues nothing";
}

// A turn, or a drag through several positions, queues the cursor keys of the net move from where
// the keys before them leave the switch; cursor keys still waiting at the tail are taken back.
TEST_F(PointerCapture, TurningQueuesTheNetStepsFromWhereTheQueuedKeysLeaveTheSwitch) {
  // Short names for the cursor keys, to keep the table below readable.
  constexpr int R = kKeyRight, L = kKeyLeft;
  constexpr int kTypedCharacter = 0x100;  // in `typed`: a character rather than an extended key
  // The flag lies above the eight bits of a code, so the cast to uint8_t removes it and leaves the
  // plain character.
  constexpr int kM = kTypedCharacter | 'M', kK = kTypedCharacter | 'K';
  constexpr int kA = kTypedCharacter | 'a', kEsc = kTypedCharacter | kKeyEsc;
  struct Case {
    const char* what;
    std::uint8_t prep;
    std::vector<int> typed;  // keys queued before: extended scan codes, or characters
    std::vector<std::uint8_t> turns;
    std::vector<int> queue;  // the acting codes waiting after the turns, oldest first
  };
  // After a queued right at 1, a turn to 3 takes that key back and queues two from 1. Typed
  // characters stay but count: M, M, K from 1 lead to 2, so turning to 1 needs one left. Another
  // key shields what is queued before it. Position 5 is ignored, as the last is 4. In the last
  // case, queuing each turn in full would take 15 times 4 plus 1, or 61 keystrokes, where three
  // rights are enough.
  const Case cases[] = {
      {"0 to 3", 0, {}, {3}, {R, R, R}},
      {"4 to 1", 4, {}, {1}, {L, L, L}},
      {"already there", 2, {}, {2}, {}},
      {"after a queued right", 1, {R}, {3}, {R, R}},
      {"a queued right taken back", 1, {R}, {1}, {}},
      {"after a typed M and K", 1, {kM, kM, kK}, {1}, {'M', 'M', 'K', L}},
      {"a queued left at 0 taken back", 0, {L}, {1}, {R}},
      {"other keys count for nothing", 3, {kKeyF5, kEsc}, {4}, {kKeyF5, kKeyEsc, R}},
      {"beyond the last position", 2, {}, {5}, {}},
      {"a drag through 0, 4, 0, 4, 0", 2, {}, {0, 4, 0, 4, 0}, {L, L}},
      {"a drag through 0, 4, 0, 4, 0, 4", 2, {}, {0, 4, 0, 4, 0, 4}, {R, R}},
      {"fast back and forth", 1, {}, {2, 1, 2, 1, 2, 1, 2, 1, 0}, {L}},
      {"back and forth to where it was", 1, {}, {0, 2, 0, 2, 1}, {}},
      {"a drag after other keys", 1, {kKeyF5, kA}, {4, 0, 4, 0, 4}, {kKeyF5, 'a', R, R, R}},
      {"there and back", 0, {}, {4, 0}, {}},
      {"a full queue's worth of turns",
       0,
       {},
       {4, 0, 4, 0, 4, 0, 4, 0, 4, 0, 4, 0, 4, 0, 4, 3},
       {R, R, R}},
  };
  for (const Case& c : cases) {
    // The queue and Prep are global, so each case has to reset both.
    key_queue().clear();
    // Sets the switch directly. The turns only queue keys and leave Prep alone, so it stays the
    // starting point through the whole case.
    Prep = c.prep;
    for (const int code : c.typed) {
      if (code & kTypedCharacter) {
        character_typed(static_cast<std::uint8_t>(code));
      } else {
        extended_key_typed(static_cast<std::uint8_t>(code));
      }
    }
    for (const std::uint8_t to : c.turns) turn_switch_to(to);
    EXPECT_EQ(acting_codes(), c.queue) << c.what;
  }
}

// Checks the outcome rather than the queue: once all the waiting keys have been acted on, the
// switch must stand where the last turn sent it, whatever was typed or read in between.
TEST_F(PointerCapture, TurnsBetweenOtherKeysAndReadsEndWhereTheyWent) {
  struct Step {
    enum class Kind : std::uint8_t { kTurn, kTyped, kPass } kind;
    int value;  // the position, or the acting code typed
  };
  using S = Step::Kind;
  struct Case {
    const char* what;
    std::vector<Step> steps;
    std::uint8_t prep;  // after every waiting key has been acted on
  };
  // In the first case four rights are queued and one is acted on, so the switch is at 1; the turn
  // to 0 takes back the other three and queues one left. In the second, F5 shields the four
  // rights, so the later turns work from 4: four lefts, then taken back and replaced by two. In
  // the third, the typed right goes with the three of the turn, leaving one from 0 to 1.
  const Case cases[] = {
      {"a pass between the turns", {{S::kTurn, 4}, {S::kPass, 0}, {S::kTurn, 0}}, 0},
      {"a key typed between the turns",
       {{S::kTurn, 4}, {S::kTyped, kKeyF5}, {S::kTurn, 0}, {S::kTurn, 2}},
       2},
      {"a right typed after a turn is taken back with it",
       {{S::kTurn, 3}, {S::kTyped, kKeyRight}, {S::kTurn, 1}},
       1},
      {"a typed M stays and counts", {{S::kTurn, 3}, {S::kTyped, 'M'}, {S::kTurn, 0}}, 0},
  };
  for (const Case& c : cases) {
    key_queue().clear();
    Prep = 0;
    for (const Step& step : c.steps) {
      switch (step.kind) {
        case S::kTurn: turn_switch_to(static_cast<std::uint8_t>(step.value)); break;
        case S::kTyped:
          if (step.value == 'M') {
            character_typed('M');
          } else {
            extended_key_typed(static_cast<std::uint8_t>(step.value));
          }
          break;
        // A pass needs no value; the 0 in its steps is not read.
        case S::kPass: act_on_one_key(); break;
      }
    }
    while (key_queue().has_code()) act_on_one_key();
    // By now the loop above has acted on all the waiting keys, so Prep shows the final position
    // and not one on the way.
    EXPECT_EQ(Prep, c.prep) << c.what;
  }
}

// A keystroke is two codes, and the reader may stop between them. Taking back the second would
// leave the reader with a 0 and then a code from some other key.
TEST_F(PointerCapture, AKeystrokeHalfReadIsNeverTakenBack) {
  Prep = 0;
  turn_switch_to(1);
  ASSERT_EQ(key_queue().read_code(), 0);  // the first code of the cursor right
  // The right is half read and has to stay, so it counts as moving the switch to 1; getting back
  // to 0 takes a left behind it.
  turn_switch_to(0);
  EXPECT_EQ(key_queue().read_code(), kKeyRight) << "the keystroke begun is read whole";
  // Stands in for acting on the right just read, which this test takes from the queue itself.
  Prep = 1;
  // One left remains, which brings the switch from 1 back to 0.
  EXPECT_EQ(acting_codes(), (std::vector<int>{kKeyLeft}));
}

// Pointer turns do not set the switch but queue the keys that the keyboard would, so the main loop
// has a single way of turning it.
TEST_F(PointerCapture, ATapOnAMarkTakesTheCursorKeysRoad) {
  Prep = 1;
  pointer(K::kDown, 0, kMark3);
  pointer(K::kUp, 0, kMark3);
  // From 1 to 3 is two rights, each a 0 followed by its code. Reading them here empties the queue
  // without acting on them, so Prep is still 1 for the drag below.
  EXPECT_EQ(queued_codes(), (std::vector<int>{0, kKeyRight, 0, kKeyRight}));
  pointer(K::kDown, 0, kKnob);
  pointer(K::kMoved, 0, kStraightUp);
  pointer(K::kMoved, 0, kStraightUp);  // the same position again adds nothing
  // Straight up is position 2, one right from 1. The repeated move finds the switch already led
  // there by the queue.
  EXPECT_EQ(queued_codes(), (std::vector<int>{0, kKeyRight}));
}

TEST_F(PointerCapture, OutsideTheCaptureNothingHappens) {
  // Closes what SetUp opened. From here on, pointers, turns and tried events must leave the keys
  // and the queue alone.
  CloseKbd();
  pointer(K::kDown, 0, kOnF1);
  turn_switch_to(4);
  EXPECT_EQ(Fn1.load(), 0);
  EXPECT_TRUE(queued_codes().empty());
  EXPECT_EQ(keys_changed_by({K::kDown, 0, kOnF1}).none(), true);
}

}  // namespace
}  // namespace q47
