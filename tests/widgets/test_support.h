// Shared pieces of the widget and screen tests: a fixture that starts every test from the
// terminal's start state on a virtual display of one known colour, and readers that look at the
// virtual display's pixels straight in the planes (what the widgets drew, before any refresh).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/vram.h"
#include "widgets/grutil.h"

namespace q47::test {

inline constexpr int kWidth = 320;
inline constexpr int kHeight = 240;

// Colour index of pixel (x, y) of the virtual display.
inline int vpixel(int x, int y) {
  const std::uint16_t offset =
      pixel_offset(kVirtualBase, static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
  const unsigned bit = 0x80u >> (x % 8);
  int colour = 0;
  for (int k = 0; k < 4; ++k) {
    if ((VMEM.plane[k][offset] & bit) != 0) colour |= 1 << k;
  }
  return colour;
}

// Paints the whole virtual display one colour, without the drawing interface.
inline void paint_virtual(int colour) {
  for (int y = 0; y < kHeight; ++y) {
    for (int byte = 0; byte < kWidth / 8; ++byte) {
      solid_write(static_cast<std::uint16_t>(kVirtualBase + kRowBytes * y + byte), 0xFF,
                  static_cast<unsigned>(colour));
    }
  }
}

using Picture = std::vector<std::uint8_t>;  // 320 x 240 colour indexes, row by row

inline Picture snapshot() {
  Picture picture(kWidth * kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x)
      picture[y * kWidth + x] = static_cast<std::uint8_t>(vpixel(x, y));
  }
  return picture;
}

// Empty when both pictures are equal; otherwise the count and bounding box of the differences
// and the first differing pixel.
inline std::string differences(const Picture& got, const Picture& want) {
  int count = 0, left = kWidth, right = -1, top = kHeight, bottom = -1;
  std::ostringstream first;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const int i = y * kWidth + x;
      if (got[i] == want[i]) continue;
      if (count++ == 0) {
        first << " first at (" << x << ", " << y << "): " << int{got[i]} << " instead of "
              << int{want[i]};
      }
      left = std::min(left, x), right = std::max(right, x);
      top = std::min(top, y), bottom = std::max(bottom, y);
    }
  }
  if (count == 0) return {};
  std::ostringstream out;
  out << count << " pixels differ in (" << left << ", " << top << ")-(" << right << ", " << bottom
      << ");" << first.str();
  return out.str();
}

// Number of pixels of one colour in the rectangle (both corners included).
inline int count_colour(int left, int top, int right, int bottom, int colour) {
  int count = 0;
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) count += vpixel(x, y) == colour ? 1 : 0;
  }
  return count;
}

inline bool all_colour(int left, int top, int right, int bottom, int colour) {
  return count_colour(left, top, right, bottom, colour) == (right - left + 1) * (bottom - top + 1);
}

// A pixel probe: where, and the colour expected there.
struct Probe {
  int x, y, colour;
};

inline void expect_probes(const std::vector<Probe>& probes, const std::string& what = {}) {
  for (const Probe& p : probes) {
    EXPECT_EQ(vpixel(p.x, p.y), p.colour) << what << " at (" << p.x << ", " << p.y << ")";
  }
}

class WidgetTest : public ::testing::Test {
 protected:
  static constexpr int kBackground = 4;  // dark green: no widget draws it, so every stroke shows

  void SetUp() override { paint_virtual(kBackground); }

  // The picture that `draw` makes on the fixture's background; the display is left as it was.
  static Picture picture_of(const std::function<void()>& draw) {
    const Picture before = snapshot();
    paint_virtual(kBackground);
    draw();
    const Picture drawn = snapshot();
    restore(before);
    return drawn;
  }

  static void restore(const Picture& picture) {
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const std::uint16_t offset = pixel_offset(kVirtualBase, static_cast<std::uint32_t>(x),
                                                  static_cast<std::uint32_t>(y));
        solid_write(offset, static_cast<std::uint8_t>(0x80u >> (x % 8)), picture[y * kWidth + x]);
      }
    }
  }

  // Draws `draw` and `reference` each on a fresh background and expects the same pixels.
  static void expect_same_picture(const std::function<void()>& draw,
                                  const std::function<void()>& reference, const std::string& what) {
    const Picture got = picture_of(draw);
    const Picture want = picture_of(reference);
    EXPECT_EQ(differences(got, want), "") << what;
  }
};

}  // namespace q47::test
