// q47strip WIDTH HEIGHT whole|fit LINE LINE LINE [DEVICE]: the status strip a window of that
// size shows with those lines (each TONE:TEXT, TONE one of plain, good, warning, quiet; an empty
// argument for an empty line), drawn by the terminal's own functions; where DEVICE is given, its
// first place in the first line gives way as the device's path does where that line is too wide.
// Prints "x y width height scale" of its place and then its pixels as 32-bit little-endian XRGB,
// row by row; nothing after the first line where the window leaves no room. The end-to-end tests
// compare a window with it.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/report.h"
#include "core/options.h"
#include "graphics/status_strip.h"

namespace {

bool read_line(const char* argument, q47::StripLine& line) {
  const std::string text = argument;
  if (text.empty()) return true;
  const std::size_t colon = text.find(':');
  if (colon == std::string::npos) return false;
  const std::string tone = text.substr(0, colon);
  line.text = text.substr(colon + 1);
  if (tone == "plain")
    line.tone = q47::StripTone::kPlain;
  else if (tone == "good")
    line.tone = q47::StripTone::kGood;
  else if (tone == "warning")
    line.tone = q47::StripTone::kWarning;
  else if (tone == "quiet")
    line.tone = q47::StripTone::kQuiet;
  else
    return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  q47::set_reporter("q47strip", q47::stderr_sink);
  const auto mode = argc == 7 || argc == 8 ? q47::scale_mode_named(argv[3]) : std::nullopt;
  q47::StripLines lines;
  bool lines_read = mode.has_value();
  for (int i = 0; lines_read && i < q47::kStripLines; ++i)
    lines_read = read_line(argv[4 + i], lines[i]);
  if (lines_read && argc == 8) {
    const std::string device = argv[7];
    const std::size_t at = lines[0].text.find(device);
    lines_read = !device.empty() && at != std::string::npos;
    lines[0].shortenable = {at, device.size()};
  }
  if (!lines_read) {
    q47::report("Usage: q47strip WIDTH HEIGHT whole|fit TONE:TEXT TONE:TEXT TONE:TEXT [DEVICE]");
    return 2;
  }
  const int width = std::atoi(argv[1]), height = std::atoi(argv[2]);
  const q47::Viewport viewport = q47::fit_viewport(width, height, q47::kDrawnBand, *mode);
  q47::StripPicture picture;
  picture.update(lines, q47::strip_layout(width, height, viewport));
  const q47::StripLayout& layout = picture.layout();
  std::printf("%d %d %d %d %d\n", layout.place.x, layout.place.y, layout.place.width,
              layout.place.height, layout.scale);
  for (const std::uint32_t pixel : picture.pixels()) {
    const unsigned char bytes[4] = {
        static_cast<unsigned char>(pixel), static_cast<unsigned char>(pixel >> 8),
        static_cast<unsigned char>(pixel >> 16), static_cast<unsigned char>(pixel >> 24)};
    std::fwrite(bytes, 1, 4, stdout);
  }
  return 0;
}
