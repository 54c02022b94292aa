// Golden images: every tests/golden/<name>.state is rendered as q47render renders it and
// compared pixel for pixel with the reviewed picture tests/golden/<name>.png. A difference is
// either a fault or a deliberate change of a screen; tools/golden.sh then rewrites the pictures,
// which are looked at before they are committed. A picture that differs is written into the
// build folder (golden-failures/<name>.png), with the reference faded and every differing pixel
// in magenta beside it (<name>.difference.png); the failure names both files.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/png.h"
#include "render/headless.h"
#include "render/state_file.h"

namespace q47::test {
namespace {

const std::filesystem::path kGoldenDir = std::filesystem::path(Q47_TESTS_DIR) / "golden";
const std::filesystem::path kFailureDir = std::filesystem::path(Q47_BUILD_DIR) / "golden-failures";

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

// For two pictures of the same size: the reference at a quarter of its brightness, with every
// pixel that differs from it in magenta.
std::vector<std::uint8_t> difference_png(const Rgb& got, const Rgb& want) {
  std::vector<std::uint8_t> rgba;
  rgba.reserve(want.pixels.size() / 3 * 4);
  for (std::size_t at = 0; at < want.pixels.size(); at += 3) {
    const bool differs = !std::equal(&got.pixels[at], &got.pixels[at] + 3, &want.pixels[at]);
    for (std::size_t c = 0; c < 3; ++c) {
      const int magenta = c == 1 ? 0 : 255;
      rgba.push_back(static_cast<std::uint8_t>(differs ? magenta : want.pixels[at + c] / 4));
    }
    rgba.push_back(255);
  }
  return encode_rgba_png(static_cast<unsigned>(want.width), static_cast<unsigned>(want.height),
                         rgba);
}

// Writes `bytes` to `path`; the path, or what kept it from being written.
std::string written(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  out.close();
  return out ? path.string() : path.string() + " (could not be written)";
}

// Keeps the failed picture of `name` and its difference from the reference in the build folder,
// and says where they are.
std::string keep_failure(const std::string& name, const std::vector<std::uint8_t>& png,
                         const Rgb& got, const Rgb& want) {
  std::error_code error;
  std::filesystem::create_directories(kFailureDir, error);
  std::string where = "\n  rendered:   " + written(kFailureDir / (name + ".png"), png);
  const std::filesystem::path difference = kFailureDir / (name + ".difference.png");
  if (got.width == want.width && got.height == want.height) {
    where += "\n  difference: " + written(difference, difference_png(got, want));
  } else {
    std::filesystem::remove(difference, error);
    where += "\n  no difference picture: the sizes differ";
  }
  return where;
}

// Removes what an earlier failure of `name` left in the build folder.
void forget_failure(const std::string& name) {
  std::error_code error;
  std::filesystem::remove(kFailureDir / (name + ".png"), error);
  std::filesystem::remove(kFailureDir / (name + ".difference.png"), error);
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
  const std::string difference = compare(got, want);
  if (difference.empty()) {
    forget_failure(GetParam());
  } else {
    ADD_FAILURE() << GetParam() << ": " << difference << keep_failure(GetParam(), png, got, want);
  }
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
