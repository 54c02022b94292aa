// The panel-state transmitter: what the controller receives on successive passes for switch
// moves, key changes, the refresh timer and the F3 + F4 combination.
#include <vector>

#include "link/test_support.h"

namespace q47::test {
namespace {

using Bytes = std::vector<u8>;

class Transmitter : public ::testing::Test {
 protected:
  void SetUp() override { install_sink(sent_); }

  // The bytes one pass sends.
  Bytes pass() {
    sent_.messages.clear();
    SendSts();
    return sent_.bytes();
  }

  // Passes until a pass sends nothing: the copies then match the current state.
  void settle() {
    for (int i = 0; i < 8 && !pass().empty(); ++i) {}
  }

 private:
  SentMessages sent_;
};

TEST_F(Transmitter, StartUpSendsStatusThenEveryKeyReleased) {
  const Bytes expected[] = {{0x0F, 0x01}, {'L', 0}, {'L', 3}, {'L', 2}, {'L', 1}, {}};
  for (const auto& message : expected) EXPECT_EQ(pass(), message);
}

TEST_F(Transmitter, SwitchMoveSendsFullStatusAtOnce) {
  Prep = 2;
  Fn2 = 1;
  settle();
  Prep = 3;
  EXPECT_EQ(pass(), (Bytes{0x0F, 0x24}));
  EXPECT_EQ(tmr.load(), 55);
  EXPECT_EQ(pass(), Bytes{});
}

TEST_F(Transmitter, FullStatusRepeatsEveryFiftyFiveTicks) {
  settle();
  for (int tick = 1; tick < 55; ++tick) {
    ticks(1);
    ASSERT_EQ(pass(), Bytes{}) << "after " << tick << " ticks";
  }
  ticks(1);
  EXPECT_EQ(pass(), (Bytes{0x0F, 0x01}));
  EXPECT_EQ(pass(), Bytes{});
}

TEST_F(Transmitter, KeyPressAndReleaseEachSendTheirIndex) {
  struct Case {
    std::atomic<std::int16_t>* key;
    u8 index;
  };
  const Case cases[] = {{&Fn1, 0}, {&Fn2, 3}, {&Fn3, 2}, {&Fn4, 1}};
  settle();
  for (const auto& c : cases) {
    c.key->store(1);
    EXPECT_EQ(pass(), (Bytes{'l', c.index}));
    EXPECT_EQ(pass(), Bytes{});
    c.key->store(0);
    EXPECT_EQ(pass(), (Bytes{'L', c.index}));
  }
}

TEST_F(Transmitter, StatusByteCarriesSwitchAndHeldKeys) {
  struct Case {
    u8 prep;
    bool f1, f2, f3, f4;
    u8 expected;
  };
  const Case cases[] = {
      {0, false, false, false, false, 0x01}, {4, false, false, false, false, 0x05},
      {2, false, true, false, false, 0x23},  {0, false, false, true, false, 0x11},
      {0, false, false, false, true, 0x41},  {0, true, false, false, false, 0x81},
      {4, true, true, true, true, 0xF5},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(status_byte(c.prep, c.f1, c.f2, c.f3, c.f4), c.expected) << int{c.prep};
  }
}

TEST_F(Transmitter, FullStatusWinsAndTheKeyIsStillReportedAfter) {
  settle();
  Prep = 1;
  Fn1 = 1;
  EXPECT_EQ(pass(), (Bytes{0x0F, 0x82}));
  EXPECT_EQ(pass(), (Bytes{'l', 0}));
}

TEST_F(Transmitter, TwoKeysChangingTogetherAreReportedOnePerPass) {
  settle();
  Fn2 = 1;
  Fn3 = 1;
  EXPECT_EQ(pass(), (Bytes{'l', 3}));
  EXPECT_EQ(pass(), (Bytes{'l', 2}));
  EXPECT_EQ(pass(), Bytes{});
}

TEST_F(Transmitter, KeyPressedAndReleasedBetweenPassesSendsNothing) {
  settle();
  Fn1 = 1;
  Fn1 = 0;
  EXPECT_EQ(pass(), Bytes{});
}

TEST_F(Transmitter, F4WhileF3HeldTogglesTheCharacterDisplay) {
  settle();
  Fn3 = 1;
  EXPECT_EQ(pass(), (Bytes{'l', 2}));
  struct Step {
    std::int16_t f4;
    u8 lcd_on;
  };
  const Step steps[] = {{1, 1}, {0, 1}, {1, 0}, {0, 0}, {1, 1}};
  for (const auto& step : steps) {
    Fn4 = step.f4;
    EXPECT_EQ(pass(), Bytes{}) << "F4 " << step.f4;
    EXPECT_EQ(LCDOn, step.lcd_on) << "F4 " << step.f4;
  }
  Fn3 = 0;
  EXPECT_EQ(pass(), (Bytes{'L', 2}));
  Fn4 = 0;
  EXPECT_EQ(pass(), (Bytes{'L', 1})) << "the release is reported although the press was not";
  EXPECT_EQ(LCDOn, 1);
}

// The serial port queues or drops a message whole, never half of one.
TEST_F(Transmitter, EachMessageReachesTheSinkInOnePiece) {
  SentMessages sink;
  install_sink(sink);
  for (int i = 0; i < 5; ++i) SendSts();
  EXPECT_EQ(sink.messages,
            (std::vector<Bytes>{{0x0F, 0x01}, {'L', 0}, {'L', 3}, {'L', 2}, {'L', 1}}));
}

// A message sent while no sink is installed is gone, neither kept back nor sent again: a sink
// installed afterwards hears the messages of the later passes and nothing else.
TEST_F(Transmitter, WithoutASinkBytesAreDropped) {
  uninstall_sink();
  SendSts();  // the full status
  EXPECT_EQ(tmr.load(), 55);
  SentMessages heard;
  install_sink(heard);
  for (int i = 0; i < 5; ++i) SendSts();
  EXPECT_EQ(heard.messages, (std::vector<Bytes>{{'L', 0}, {'L', 3}, {'L', 2}, {'L', 1}}));
}

}  // namespace
}  // namespace q47::test
