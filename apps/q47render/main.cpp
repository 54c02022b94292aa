// Headless renderer: draws the screen of a controller state without window or serial line and
// writes the visible page as PNG (and, on request, as the terminal's 4-bit screenshot BMP).
// The options and the frames file: render/options.h. The state file (render/state_file.h) is
// applied first, then the frames, then N more passes (default 3, so that list scroll positions
// settle).
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/files.h"
#include "render/headless.h"
#include "render/options.h"
#include "render/state_file.h"

namespace {

// The file's text, or nothing after saying why it could not be read.
std::optional<std::string> read_input(const std::string& path) {
  auto text = q47::read_file(path);
  if (const auto* error = std::get_if<q47::ReadError>(&text)) {
    std::fprintf(stderr, "q47render: cannot read %s: %s\n", path.c_str(), error->reason.c_str());
    return std::nullopt;
  }
  return std::move(std::get<std::string>(text));
}

bool write_file(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return static_cast<bool>(out);
}

// The controller's bytes of a frames file, or nothing after saying what is wrong with it.
std::optional<std::vector<std::uint8_t>> frame_bytes(const std::string& path) {
  const auto text = read_input(path);
  if (!text) return std::nullopt;
  q47::render::FramesParse frames = q47::render::parse_frames(*text, path);
  for (const std::string& error : frames.errors) std::fprintf(stderr, "%s\n", error.c_str());
  if (!frames.ok()) return std::nullopt;
  return std::move(frames.bytes);
}

}  // namespace

int main(int argc, char* argv[]) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const auto options = q47::render::parse_render_options(args);
  if (!options) {
    std::fputs(std::string(q47::render::kRenderUsage).c_str(), stderr);
    return 2;
  }
  q47::render::StateParse state;
  if (!options->state.empty()) {
    const auto text = read_input(options->state);
    if (!text) return 1;
    state = q47::render::parse_state(*text, options->state);
    for (const std::string& error : state.errors) std::fprintf(stderr, "%s\n", error.c_str());
    if (!state.ok()) return 1;
  }
  std::optional<std::vector<std::uint8_t>> frames;
  if (!options->frames.empty()) {
    frames = frame_bytes(options->frames);
    if (!frames) {
      std::fprintf(stderr, "q47render: cannot read the frames of %s\n", options->frames.c_str());
      return 1;
    }
  }

  q47::render::HeadlessTerminal terminal;
  if (!terminal.start()) {
    std::fputs("Malo pameti\n", stderr);
    return 1;
  }
  terminal.apply_all(state.actions);
  if (frames) terminal.feed_frames(*frames);
  terminal.passes(options->passes);

  const std::vector<std::uint8_t> png = terminal.visible_page_png();
  if (png.empty() || !write_file(options->png, png.data(), png.size())) {
    std::fprintf(stderr, "q47render: cannot write %s\n", options->png.c_str());
    return 1;
  }
  if (!options->bmp.empty()) {
    const q47::BmpFile bmp = terminal.screenshot_bmp();
    if (!write_file(options->bmp, bmp.data(), bmp.size())) {
      std::fprintf(stderr, "q47render: cannot write %s\n", options->bmp.c_str());
      return 1;
    }
  }
  return 0;
}
