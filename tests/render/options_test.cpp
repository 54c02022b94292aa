// The headless renderer's command line (where the PNG goes by default, the bounds of --passes)
// and its frames file, raw or a recording.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "render/options.h"

namespace q47::render {
namespace {

TEST(RenderOptionsTest, ReadsTheUsageAndNamesThePngAfterTheState) {
  struct Case {
    std::vector<std::string_view> args;
    std::optional<RenderOptions> options;  // nothing: a usage error
  };
  const Case cases[] = {
      {{}, RenderOptions{"", "q47render.png", "", "", kSettlePasses}},
      {{"a/b.state"}, RenderOptions{"a/b.state", "a/b.png", "", "", kSettlePasses}},
      {{"dir.v2/state"}, RenderOptions{"dir.v2/state", "dir.v2/state.png", "", "", kSettlePasses}},
      {{"s", "-o", "x.png", "--bmp", "x.bmp", "--frames", "f.q47rec", "--passes", "100"},
       RenderOptions{"s", "x.png", "x.bmp", "f.q47rec", 100}},
      {{"--out", "y.png", "--passes", "1"}, RenderOptions{"", "y.png", "", "", 1}},
      {{"--passes", "0"}, std::nullopt},
      {{"--passes", "101"}, std::nullopt},
      {{"--passes", "3x"}, std::nullopt},
      {{"--passes"}, std::nullopt},
      {{"-o"}, std::nullopt},
      {{"one", "two"}, std::nullopt},
      {{"--bogus"}, std::nullopt},
  };
  for (const Case& c : cases) {
    std::string what;
    for (const auto arg : c.args) what += std::string(arg) + " ";
    SCOPED_TRACE(what);
    const auto parsed = parse_render_options(c.args);
    ASSERT_EQ(parsed.has_value(), c.options.has_value());
    if (!parsed) continue;
    EXPECT_EQ(parsed->state, c.options->state);
    EXPECT_EQ(parsed->png, c.options->png);
    EXPECT_EQ(parsed->bmp, c.options->bmp);
    EXPECT_EQ(parsed->frames, c.options->frames);
    EXPECT_EQ(parsed->passes, c.options->passes);
  }
}

TEST(RenderOptionsTest, FramesAreTheFileAsItIsOrARecordingsReadsJoined) {
  const std::string raw("\xAA\x5A\x00\xFC", 4);
  EXPECT_EQ(parse_frames(raw, "f").bytes, std::vector<std::uint8_t>({0xAA, 0x5A, 0x00, 0xFC}));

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
