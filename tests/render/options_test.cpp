// The headless renderer's command line (every usage error names its option; where the PNG goes
// by default) and its frames file, raw or a recording.
#include "render/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace q47::render {
namespace {

// Taking the vector by value lets each test write its arguments as a braced list; the views point
// at string literals, so they outlive the call.
Result<RenderOptions> parse(std::vector<std::string_view> args) {
  return parse_render_options(args);
}

TEST(RenderOptions, EveryUsageErrorNamesTheOption) {
  struct Case {
    std::vector<std::string_view> args;
    const char* error;
  };
  // 0 and 101 sit just outside the range, and 3x shows that a leading digit is not enough. An
  // empty name after -o gives the same error as a missing one.
  const Case cases[] = {
      {{"--passes", "0"}, "--passes takes a number from 1 to 100, not 0"},
      {{"--passes", "101"}, "--passes takes a number from 1 to 100, not 101"},
      {{"--passes", "3x"}, "--passes takes a number from 1 to 100, not 3x"},
      {{"--passes"}, "--passes needs a number, 1 to 100"},
      {{"--bogus"}, "unknown option --bogus"},
      {{"-x", "a.state"}, "unknown option -x"},
      {{"-o"}, "-o needs a file name"},
      {{"a.state", "-o", ""}, "-o needs a file name"},
      {{"--bmp"}, "--bmp needs a file name"},
      {{"--frames"}, "--frames needs a file name"},
      {{"a.state", "b.state"}, "one state file only, not both a.state and b.state"},
  };
  for (const Case& c : cases) {
    const auto parsed = parse(c.args);
    // Stops here on an unexpected success, because the next line reads an error that exists only
    // on failure.
    ASSERT_FALSE(parsed) << c.error;
    EXPECT_EQ(parsed.error().reason, c.error);
  }
}

TEST(RenderOptions, ThePictureGoesBesideTheStateUnlessNamed) {
  struct Case {
    std::vector<std::string_view> args;
    const char* png;
  };
  // The extension is replaced only within the last path component: dir/a1.state gives dir/a1.png,
  // while the dot in dir.v2/a1 stays and .png is appended.
  const Case cases[] = {
      {{}, "q47render.png"},
      {{"dir/a1.state"}, "dir/a1.png"},
      {{"dir.v2/a1"}, "dir.v2/a1.png"},
      {{"-o", "x.png", "a1.state"}, "x.png"},
      {{"--out", "y.png"}, "y.png"},
  };
  for (const Case& c : cases) {
    const auto parsed = parse(c.args);
    ASSERT_TRUE(parsed) << c.png;
    EXPECT_EQ(parsed->png, c.png);
  }
  const auto full = parse({"--bmp", "s.bmp", "--frames", "f.q47rec", "--passes", "7", "a.state"});
  ASSERT_TRUE(full);
  const RenderOptions& options = *full;
  EXPECT_EQ(options.bmp, "s.bmp");
  EXPECT_EQ(options.frames, "f.q47rec");
  EXPECT_EQ(options.passes, 7);
  EXPECT_EQ(options.state, "a.state");
}

TEST(RenderOptions, FramesAreTheFileAsItIsOrARecordingsReadsJoined) {
  // The explicit length 4 is needed because the third byte is zero and would otherwise end the
  // string.
  const std::string raw("\xAA\x5A\x00\xFC", 4);
  EXPECT_EQ(parse_frames(raw, "f").bytes, std::vector<std::uint8_t>({0xAA, 0x5A, 0x00, 0xFC}));

  // The number before each read is not part of the data, so only AA5A and 00FC are joined, in file
  // order.
  const auto joined = parse_frames("q47rec 1\n# two reads\n0 AA5A\n52031 00FC\n", "f.q47rec");
  ASSERT_TRUE(joined.ok());
  EXPECT_EQ(joined.bytes, std::vector<std::uint8_t>({0xAA, 0x5A, 0x00, 0xFC}));

  const auto bad = parse_frames("q47rec 1\n0 AA5\n", "f.q47rec");
  EXPECT_FALSE(bad.ok());
  EXPECT_TRUE(bad.bytes.empty());
  ASSERT_EQ(bad.errors.size(), 1u);
  EXPECT_EQ(bad.errors[0].rfind("f.q47rec:2: ", 0), 0u) << bad.errors[0];
}

}  // namespace
}  // namespace q47::render
