// Golden images: every tests/golden/<name>.state is rendered as q47render renders it and
// compared pixel for pixel with the reviewed picture tests/golden/<name>.png. A difference is
// either a fault or a deliberate change of a screen; tools/golden.sh then rewrites the pictures,
// which are looked at before they are committed.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "render/headless.h"
#include "render/state_file.h"

namespace q47::test {
namespace {

const std::filesystem::path kGoldenDir = std::filesystem::path(Q47_TESTS_DIR) / "golden";

std::string read_all(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Rgb {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;  // 3 bytes per pixel, row by row
};

// The pixels of a PNG file's bytes; empty when they are no PNG.
Rgb decode_png(const void* bytes, std::size_t size) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Rgb out;
  if (png_image_begin_read_from_memory(&image, bytes, size) == 0) return out;
  image.format = PNG_FORMAT_RGB;
  out.pixels.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr) == 0) {
    png_image_free(&image);
    return Rgb{};
  }
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  return out;
}

// Empty when equal; else the number of differing pixels, their bounding box and the first.
std::string compare(const Rgb& got, const Rgb& want) {
  if (got.width != want.width || got.height != want.height) {
    std::ostringstream out;
    out << "size " << got.width << "x" << got.height << " instead of " << want.width << "x"
        << want.height;
    return out.str();
  }
  int count = 0, left = got.width, right = -1, top = got.height, bottom = -1, fx = 0, fy = 0;
  for (int y = 0; y < got.height; ++y) {
    for (int x = 0; x < got.width; ++x) {
      const auto at = static_cast<std::size_t>((y * got.width + x) * 3);
      if (std::equal(&got.pixels[at], &got.pixels[at] + 3, &want.pixels[at])) continue;
      if (count++ == 0) fx = x, fy = y;
      left = std::min(left, x), right = std::max(right, x);
      top = std::min(top, y), bottom = std::max(bottom, y);
    }
  }
  if (count == 0) return {};
  std::ostringstream out;
  out << count << " pixels differ in (" << left << ", " << top << ")-(" << right << ", " << bottom
      << "), the first at (" << fx << ", " << fy << ")";
  return out.str();
}

std::vector<std::string> golden_names() {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(kGoldenDir, error)) {
    if (entry.path().extension() == ".state") names.push_back(entry.path().stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

class GoldenTest : public ::testing::TestWithParam<std::string> {};

TEST_P(GoldenTest, RendersAsTheReviewedPicture) {
  const std::filesystem::path state_path = kGoldenDir / (GetParam() + ".state");
  const render::StateParse state = render::parse_state(read_all(state_path), state_path.string());
  ASSERT_TRUE(state.ok()) << state.errors.front();

  render::HeadlessTerminal terminal;
  ASSERT_TRUE(terminal.start());
  terminal.apply_all(state.actions);
  terminal.passes(render::kSettlePasses);
  const std::vector<std::uint8_t> png = terminal.visible_page_png();
  const Rgb got = decode_png(png.data(), png.size());

  const std::string reference = read_all(kGoldenDir / (GetParam() + ".png"));
  const Rgb want = decode_png(reference.data(), reference.size());
  ASSERT_FALSE(want.pixels.empty()) << "no reference picture " << GetParam() << ".png";
  EXPECT_EQ(compare(got, want), "") << GetParam();
}

INSTANTIATE_TEST_SUITE_P(States, GoldenTest, ::testing::ValuesIn(golden_names()),
                         [](const auto& test_param) { return test_param.param; });

TEST(GoldenSet, EveryStateHasItsPictureAndEveryPictureItsState) {
  const std::vector<std::string> names = golden_names();
  EXPECT_GE(names.size(), 28u);
  for (const auto& entry : std::filesystem::directory_iterator(kGoldenDir)) {
    if (entry.path().extension() != ".png") continue;
    EXPECT_TRUE(std::binary_search(names.begin(), names.end(), entry.path().stem().string()))
        << entry.path().filename() << " has no state";
  }
  for (const std::string& name : names) {
    EXPECT_TRUE(std::filesystem::exists(kGoldenDir / (name + ".png"))) << name << " has no picture";
  }
}

}  // namespace
}  // namespace q47::test
