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
constexpr PagePoint kBesideF1{355, 150};
constexpr PagePoint kMark3{549, 231}, kPictogram0{474, 239};
constexpr PagePoint kKnob{528, 270}, kUpAndLeft{500, 240}, kStraightUp{528, 200},
    kFarRight{600, 269};
constexpr PagePoint kScreen{100, 200};

// "F1..F4" as 0/1 characters.
std::string held_text(const std::bitset<4>& held) {
  std::string text;
  for (std::size_t k = 0; k < 4; ++k) text += held[k] ? '1' : '0';
  return text;
}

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
  holds.pointer(8, PanelKey::kF4);
  EXPECT_EQ(held_text(holds.held()), "0001") << "two fingers on F4";
  holds.pointer(9, std::nullopt);
  EXPECT_EQ(held_text(holds.held()), "0001");
}

TEST(PanelKeyHolds, PointersBeyondTheLimitHoldNothing) {
  PanelKeyHolds holds;
  for (PointerId id = 0; id < static_cast<PointerId>(kMostPointers); ++id)
    holds.pointer(id, PanelKey::kF1);
  holds.pointer(100, PanelKey::kF2);
  EXPECT_EQ(held_text(holds.held()), "1000");
  holds.pointer(0, std::nullopt);
  holds.pointer(100, PanelKey::kF2);
  EXPECT_EQ(held_text(holds.held()), "1100");
}

struct GestureStep {
  const char* what;
  PointerEvent::Kind kind;
  PointerId id;
  std::optional<PagePoint> at;
  const char* held;                  // F1..F4 after the step
  std::optional<std::uint8_t> turn;  // the switch position the step turns to
};

using K = PointerEvent::Kind;

void run_gesture(const std::vector<GestureStep>& steps) {
  PanelKeyHolds holds;
  PanelPointers pointers;
  for (const GestureStep& step : steps) {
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

TEST(PanelPointers, FingersOnSeveralKeysHoldSeveralKeys) {
  run_gesture({
      {"finger A on F3", K::kDown, 10, kOnF3, "0010", {}},
      {"finger B on F4", K::kDown, 11, kOnF4, "0011", {}},
      {"finger C on the screen", K::kDown, 12, kScreen, "0011", {}},
      {"A lifts", K::kUp, 10, std::nullopt, "0001", {}},
      {"B lifts", K::kUp, 11, std::nullopt, "0000", {}},
  });
}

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
};

TEST_F(PointerCapture, KeyboardAndPointerHoldTheSameKey) {
  panel_key_event(PanelKey::kF1, KeyMotion::kPressed);
  pointer(K::kDown, 0, kOnF1);
  panel_key_event(PanelKey::kF1, KeyMotion::kReleased);
  EXPECT_EQ(Fn1.load(), 1);
  pointer(K::kUp, 0, kOnF1);
  EXPECT_EQ(Fn1.load(), 0);
  pointer(K::kDown, 0, kOnF2);
  release_panel_keys();  // focus lost
  EXPECT_EQ(Fn2.load(), 0);
  pointer(K::kMoved, 0, kOnF2);
  EXPECT_EQ(Fn2.load(), 0) << "a forgotten pointer holds nothing";
  EXPECT_TRUE(queued_codes().empty());
}

TEST_F(PointerCapture, TryingAnEventChangesNothing) {
  EXPECT_EQ(held_text(keys_changed_by({K::kDown, 0, kOnF3})), "0010");
  EXPECT_EQ(held_text(keys_changed_by(PanelKey::kF2, KeyMotion::kPressed)), "0100");
  EXPECT_EQ(Fn3.load(), 0);
  EXPECT_EQ(Fn2.load(), 0);
  pointer(K::kDown, 0, kOnF3);
  EXPECT_EQ(held_text(keys_changed_by({K::kUp, 0, kOnF3})), "0010");
  EXPECT_EQ(held_text(keys_changed_by({K::kMoved, 0, kOnF3})), "0000");
  EXPECT_EQ(held_text(keys_changed_by({K::kDown, 1, kMark3})), "0000");
  EXPECT_EQ(Fn3.load(), 1);
  EXPECT_TRUE(queued_codes().empty()) << "a tried tap on a mark queues nothing";
}

TEST_F(PointerCapture, TurningQueuesCursorKeysFromWhereTheQueuedKeysLeaveTheSwitch) {
  struct Case {
    const char* what;
    std::uint8_t prep;
    std::vector<int> queued_before;  // extended scan codes, or characters
    std::uint8_t to;
    std::vector<int> added;  // codes read after those queued before
  };
  const Case cases[] = {
      {"0 to 3", 0, {}, 3, {0, kKeyRight, 0, kKeyRight, 0, kKeyRight}},
      {"4 to 1", 4, {}, 1, {0, kKeyLeft, 0, kKeyLeft, 0, kKeyLeft}},
      {"already there", 2, {}, 2, {}},
      {"after a queued right", 1, {kKeyRight}, 3, {0, kKeyRight}},
      {"after a typed M and K", 1, {'M', 'M', 'K'}, 1, {0, kKeyLeft}},
      {"a queued left at 0 moves nothing", 0, {kKeyLeft}, 1, {0, kKeyRight}},
      {"other keys count for nothing", 3, {kKeyF5, kKeyEsc}, 4, {0, kKeyRight}},
      {"beyond the last position", 2, {}, 5, {}},
  };
  for (const Case& c : cases) {
    key_queue().clear();
    Prep = c.prep;
    std::vector<int> expected;
    for (const int code : c.queued_before) {
      if (code == 'M' || code == 'K' || code == kKeyEsc) {
        character_typed(static_cast<std::uint8_t>(code));
        expected.push_back(code);
      } else {
        extended_key_typed(static_cast<std::uint8_t>(code));
        expected.insert(expected.end(), {0, code});
      }
    }
    turn_switch_to(c.to);
    expected.insert(expected.end(), c.added.begin(), c.added.end());
    EXPECT_EQ(queued_codes(), expected) << c.what;
  }
}

TEST_F(PointerCapture, ATapOnAMarkTakesTheCursorKeysRoad) {
  Prep = 1;
  pointer(K::kDown, 0, kMark3);
  pointer(K::kUp, 0, kMark3);
  EXPECT_EQ(queued_codes(), (std::vector<int>{0, kKeyRight, 0, kKeyRight}));
  pointer(K::kDown, 0, kKnob);
  pointer(K::kMoved, 0, kStraightUp);
  pointer(K::kMoved, 0, kStraightUp);  // the same position again adds nothing
  EXPECT_EQ(queued_codes(), (std::vector<int>{0, kKeyRight}));
}

TEST_F(PointerCapture, OutsideTheCaptureNothingHappens) {
  CloseKbd();
  pointer(K::kDown, 0, kOnF1);
  turn_switch_to(4);
  EXPECT_EQ(Fn1.load(), 0);
  EXPECT_TRUE(queued_codes().empty());
  EXPECT_EQ(keys_changed_by({K::kDown, 0, kOnF1}).none(), true);
}

}  // namespace
}  // namespace q47
