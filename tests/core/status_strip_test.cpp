// What the status strip says, from the link's status, the notice and the use of the keys.
#include "core/status_strip.h"

#include <gtest/gtest.h>

#include <string>

#include "core/main_loop.h"

namespace q47 {
namespace {

using namespace std::chrono_literals;

// Sets silent_s for every state, so the cases also show that the 12 seconds appear in the text for
// kNoData alone.
LinkStatus link(LinkState state, std::string device_error = {}) {
  LinkStatus status;
  status.device = "/dev/ttyUSB0";
  status.state = state;
  status.silent_s = 12;
  status.device_error = std::move(device_error);
  return status;
}

TEST(StatusStrip, LinesSayTheMachineTheLinkTheNoticeAndTheKeys) {
  struct Case {
    const char* what;
    StripFacts facts;
    StripLines lines;  // the first one's device may give way
  };
  const StripLine keys{kStripKeysHint, StripTone::kQuiet};
  // The two numbers mark the device within the line by start and length: "Bruska 3" and three
  // spaces take 11 characters and /dev/ttyUSB0 has 12, hence {11, 12}. Without a name the device
  // starts at 0.
  const Case cases[] = {
      {"connected, with a name and the keys",
       {"Bruska 3", link(LinkState::kConnected), std::nullopt, true},
       {{{"Bruska 3   /dev/ttyUSB0   connected", StripTone::kGood, {11, 12}}, {}, keys}}},
      {"silent, without a name, a notice, no keys",
       {"", link(LinkState::kNoData), "SCR_1A.BMP saved", false},
       {{{"/dev/ttyUSB0   no data for 12 s", StripTone::kWarning, {0, 12}},
         {"SCR_1A.BMP saved", StripTone::kPlain},
         {}}}},
      {"the device's problem in the serial port's words",
       {"", link(LinkState::kDeviceError, "cannot open /dev/ttyUSB0: No such file or directory"),
        std::nullopt, false},
       {{{"/dev/ttyUSB0   cannot open /dev/ttyUSB0: No such file or directory",
          StripTone::kWarning,
          {0, 12}},
         {},
         {}}}},
  };
  for (const Case& c : cases) EXPECT_EQ(status_strip_lines(c.facts), c.lines) << c.what;
}

// The letters stand for the cursor keys by their codes: "Left/Right or X/Y" pairs X with Left.
TEST(StatusStrip, KeysHintPairsEachLetterWithItsCursorKey) {
  const std::string hint = kStripKeysHint;
  const std::string keys = "Left/Right or ";
  // rfind() from position 0 can match only at the start, so this is a prefix test. It must end the
  // test on failure, because the letters are cut out right behind the prefix.
  ASSERT_EQ(hint.rfind(keys, 0), 0u) << hint;
  const std::string letters = hint.substr(keys.size(), 4);  // "X/Y:"
  ASSERT_TRUE(letters[1] == '/' && letters[3] == ':') << hint;
  EXPECT_EQ(letters[0], kKeyLeft) << hint;
  EXPECT_EQ(letters[2], kKeyRight) << hint;
}

TEST(StatusStrip, KeysHintUntilAKeyIsUsedAndAMinuteAfter) {
  KeysHint hint;
  EXPECT_TRUE(hint.shown(5s));
  hint.used(10s);
  EXPECT_FALSE(hint.shown(10s));
  // The hint stays away until just before 10 s + kQuiet and is back at exactly that moment. The
  // use at 30 s then moves the end to 30 s + kQuiet.
  EXPECT_FALSE(hint.shown(10s + KeysHint::kQuiet - 1ns));
  EXPECT_TRUE(hint.shown(10s + KeysHint::kQuiet));
  hint.used(30s);
  EXPECT_FALSE(hint.shown(10s + KeysHint::kQuiet)) << "the last use counts";
}

}  // namespace
}  // namespace q47
