// Draws the desktop icon from the emblem of the information screens: the red emblem on a light
// grey plate with rounded corners and a dark blue rim, as the panel frames the screen. Each size
// is sampled afresh from the 160 x 160 one-colour picture, so small icons are smooth rather than
// scaled copies. Writes <folder>/<N>x<N>/apps/q47term.png, the icon theme's layout, for every size.
//
//   q47icons FOLDER
#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/report.h"
#include "graphics/driver.h"
#include "graphics/png.h"
#include "graphics/presenter.h"
#include "panel/emblem.h"

namespace {

using namespace q47;

constexpr std::array<unsigned, 8> kSizes = {16, 22, 24, 32, 48, 64, 128, 256};

// The plate, in parts of the icon's side.
constexpr double kMargin = 1.0 / 32, kCorner = 0.16, kRim = 0.045, kPadding = 0.08;
constexpr unsigned kPlateColour = 14, kRimColour = 2;

struct Rgba {
  double r = 0, g = 0, b = 0, a = 0;
};

Rgba palette_colour(unsigned index) {
  return {static_cast<double>(dac_to_8bit(PALETTE[3 * index])),
          static_cast<double>(dac_to_8bit(PALETTE[3 * index + 1])),
          static_cast<double>(dac_to_8bit(PALETTE[3 * index + 2])), 255};
}

bool ink(unsigned x, unsigned y) {
  return (LOGO[3 + y * kLogoRowBytes + x / 8] >> (7 - x % 8) & 1) != 0;
}

// The smallest rectangle holding every inked pixel of the emblem.
struct Box {
  unsigned left = kLogoRowBytes * 8, top = kLogoRows, right = 0,
           bottom = 0;  // right, bottom exclusive
};

Box ink_box() {
  Box box;
  for (unsigned y = 0; y < kLogoRows; ++y)
    for (unsigned x = 0; x < kLogoRowBytes * 8; ++x)
      if (ink(x, y)) {
        box.left = std::min(box.left, x);
        box.top = std::min(box.top, y);
        box.right = std::max(box.right, x + 1);
        box.bottom = std::max(box.bottom, y + 1);
      }
  return box;
}

// Distance outside a rounded square of the given inset (negative inside), in parts of the side.
double outside_rounded_square(double x, double y, double inset) {
  const double half = 0.5 - inset, radius = std::max(kCorner - inset, 0.0);
  const double dx = std::max(std::abs(x - 0.5) - (half - radius), 0.0);
  const double dy = std::max(std::abs(y - 0.5) - (half - radius), 0.0);
  return std::hypot(dx, dy) - radius;
}

class IconPainter {
 public:
  IconPainter() : box_(ink_box()) {
    const double inner = 1 - 2 * (kMargin + kRim + kPadding);
    const double width = box_.right - box_.left, height = box_.bottom - box_.top;
    scale_ = std::max(width, height) / inner;  // emblem pixels per part of the side
    origin_x_ = 0.5 - width / scale_ / 2;
    origin_y_ = 0.5 - height / scale_ / 2;
  }

  // The colour at a point of the icon, both coordinates from 0 to 1.
  Rgba at(double x, double y) const {
    if (outside_rounded_square(x, y, kMargin) > 0) return {};
    if (outside_rounded_square(x, y, kMargin + kRim) > 0) return palette_colour(kRimColour);
    const double ex = (x - origin_x_) * scale_ + box_.left,
                 ey = (y - origin_y_) * scale_ + box_.top;
    if (ex >= box_.left && ey >= box_.top && ex < box_.right && ey < box_.bottom &&
        ink(static_cast<unsigned>(ex), static_cast<unsigned>(ey))) {
      return palette_colour(kLogoColour);
    }
    return palette_colour(kPlateColour);
  }

  // The icon at `size` pixels, each pixel the mean of a grid of samples fine enough to see
  // every emblem pixel it covers.
  std::vector<std::uint8_t> paint(unsigned size) const {
    const unsigned samples = std::max(4u, 2 * kLogoRows / size + 1);
    std::vector<std::uint8_t> rgba;
    rgba.reserve(std::size_t{size} * size * 4);
    for (unsigned py = 0; py < size; ++py)
      for (unsigned px = 0; px < size; ++px) {
        Rgba sum;  // premultiplied
        for (unsigned sy = 0; sy < samples; ++sy)
          for (unsigned sx = 0; sx < samples; ++sx) {
            const Rgba c =
                at((px + (sx + 0.5) / samples) / size, (py + (sy + 0.5) / samples) / size);
            sum.r += c.r * c.a;
            sum.g += c.g * c.a;
            sum.b += c.b * c.a;
            sum.a += c.a;
          }
        const auto channel = [&](double premultiplied) {
          return static_cast<std::uint8_t>(sum.a == 0 ? 0 : std::lround(premultiplied / sum.a));
        };
        rgba.insert(rgba.end(),
                    {channel(sum.r), channel(sum.g), channel(sum.b),
                     static_cast<std::uint8_t>(std::lround(sum.a / (samples * samples)))});
      }
    return rgba;
  }

 private:
  Box box_;
  double scale_ = 1, origin_x_ = 0, origin_y_ = 0;
};

}  // namespace

int main(int argc, char* argv[]) {
  set_reporter("q47icons", stderr_sink);
  if (argc != 2) {
    report("Usage: q47icons FOLDER");
    return 2;
  }
  const IconPainter painter;
  for (const unsigned size : kSizes) {
    const std::string side = std::to_string(size);
    const std::filesystem::path folder =
        std::filesystem::path(argv[1]) / (side + "x" + side) / "apps";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::vector<std::uint8_t> png = encode_rgba_png(size, size, painter.paint(size));
    const std::filesystem::path path = folder / "q47term.png";
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    out.close();
    if (png.empty() || !out) {
      report("cannot write " + path.string());
      return 1;
    }
  }
  return 0;
}
