#include "render/options.h"

#include <charconv>

#include "sim/recording.h"

namespace q47::render {

std::optional<RenderOptions> parse_render_options(std::span<const std::string_view> args) {
  RenderOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    const bool has_value = i + 1 < args.size();
    if ((arg == "-o" || arg == "--out") && has_value) {
      options.png = args[++i];
    } else if (arg == "--bmp" && has_value) {
      options.bmp = args[++i];
    } else if (arg == "--frames" && has_value) {
      options.frames = args[++i];
    } else if (arg == "--passes" && has_value) {
      const std::string_view value = args[++i];
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), options.passes);
      if (error != std::errc{} || end != value.data() + value.size() || options.passes < 1 ||
          options.passes > 100) {
        return std::nullopt;
      }
    } else if (!arg.empty() && arg[0] != '-' && options.state.empty()) {
      options.state = arg;
    } else {
      return std::nullopt;
    }
  }
  if (options.png.empty()) {
    const std::size_t dot = options.state.rfind('.');
    const std::size_t slash = options.state.rfind('/');
    const bool has_extension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    options.png = options.state.empty() ? "q47render.png"
                                        : (has_extension ? options.state.substr(0, dot) : options.state) + ".png";
  }
  return options;
}

FramesParse parse_frames(std::string_view text, std::string_view file_name) {
  if (text.rfind(sim::kRecordingHeader, 0) != 0) return {{text.begin(), text.end()}, {}};
  sim::RecordingParse recording = sim::parse_recording(text, file_name);
  FramesParse frames;
  frames.errors = std::move(recording.errors);
  if (!frames.ok()) return frames;
  for (const auto& chunk : recording.chunks) frames.bytes.insert(frames.bytes.end(), chunk.bytes.begin(), chunk.bytes.end());
  return frames;
}

}  // namespace q47::render
