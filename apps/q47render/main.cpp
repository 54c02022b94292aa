// Headless renderer: draws the screen of a controller state without window or serial line and
// writes the visible page as PNG (and, on request, as the terminal's 4-bit screenshot BMP).
// The options and the frames file: render/options.h. The state file (render/state_file.h) is
// applied first, then the frames, then N more passes (default 3, so that list scroll positions
// settle). An output never replaces an input, and every failure is one line on standard error
// with its reason.
#include <cstdio>
#include <exception>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/files.h"
#include "common/report.h"
#include "common/version.h"
#include "render/headless.h"
#include "render/options.h"
#include "render/state_file.h"

namespace {

using q47::render::RenderOptions;

// The file's text, of at most `limit` bytes, or nothing after saying why it could not be read.
std::optional<std::string> read_input(const std::string& path, std::size_t limit) {
  auto text = q47::read_input_file(path, limit);
  if (!text) {
    q47::report("cannot read " + path + ": " + text.error().reason);
    return std::nullopt;
  }
  return std::move(text).value();
}

bool write_output(const std::string& path, std::span<const std::uint8_t> bytes) {
  if (const q47::Status written = q47::replace_file(path, bytes); !written) {
    q47::report("cannot write " + path + ": " + written.error().reason);
    return false;
  }
  return true;
}

// Fails, saying what is wrong, when an output names an input or another output.
q47::Status check_outputs(const RenderOptions& options) {
  struct Named {
    const char* option;
    const std::string& path;
  };
  const Named outputs[] = {{"-o", options.png}, {"--bmp", options.bmp}};
  const Named inputs[] = {{"the state file", options.state}, {"--frames", options.frames}};
  for (const Named& output : outputs) {
    if (output.path.empty()) continue;
    for (const Named& input : inputs) {
      if (!input.path.empty() && q47::same_file(output.path, input.path)) {
        return q47::Error{std::string(output.option) + " " + output.path + " would overwrite " +
                          input.option + " " + input.path};
      }
    }
  }
  if (!options.bmp.empty() && q47::same_file(options.png, options.bmp)) {
    return q47::Error{"-o and --bmp name the same file " + options.bmp};
  }
  return q47::Done{};
}

// The controller's bytes of a frames file, or nothing after saying what is wrong with it.
std::optional<std::vector<std::uint8_t>> frame_bytes(const std::string& path) {
  const auto text = read_input(path, q47::render::kFramesFileLimit);
  if (!text) return std::nullopt;
  q47::render::FramesParse frames = q47::render::parse_frames(*text, path);
  for (const std::string& error : frames.errors) q47::report(error);
  if (!frames.ok()) return std::nullopt;
  return std::move(frames.bytes);
}

int render(const RenderOptions& options) {
  if (const q47::Status outputs = check_outputs(options); !outputs) {
    q47::report(outputs.error().reason);
    return 2;
  }
  q47::render::StateParse state;
  if (!options.state.empty()) {
    const auto text = read_input(options.state, q47::render::kStateFileLimit);
    if (!text) return 1;
    state = q47::render::parse_state(*text, options.state);
    for (const std::string& error : state.errors) q47::report(error);
    if (!state.ok()) return 1;
  }
  std::optional<std::vector<std::uint8_t>> frames;
  if (!options.frames.empty()) {
    frames = frame_bytes(options.frames);
    if (!frames) return 1;
  }

  q47::render::HeadlessTerminal terminal;
  if (!terminal.start()) {
    q47::report("Malo pameti");
    return 1;
  }
  terminal.apply_all(state.actions);
  if (frames) terminal.feed_frames(*frames);
  terminal.passes(options.passes);

  const std::vector<std::uint8_t> png = terminal.visible_page_png();
  if (png.empty()) {
    q47::report("cannot encode the page as PNG");
    return 1;
  }
  if (!write_output(options.png, png)) return 1;
  if (!options.bmp.empty() && !write_output(options.bmp, terminal.screenshot_bmp())) return 1;
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  q47::set_reporter("q47render", q47::stderr_sink);
  const std::string_view only = argc == 2 ? argv[1] : "";
  if (only == "--help") {
    std::printf("%s%s", std::string(q47::render::kRenderUsage).c_str(),
                std::string(q47::render::kRenderHelp).c_str());
    return 0;
  }
  if (only == "--version") {
    std::printf("q47render %s\n", std::string(q47::kVersion).c_str());
    return 0;
  }
  try {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    const auto parsed = q47::render::parse_render_options(args);
    if (!parsed) {
      q47::report(parsed.error().reason, q47::render::kRenderUsage);
      return 2;
    }
    return render(*parsed);
  } catch (const std::exception& error) {
    q47::report(error.what());
    return 1;
  }
}
