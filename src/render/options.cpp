/*
 * Turns the argument list into RenderOptions and a frames file's text into plain bytes. The
 * arguments are scanned once from left to right and the first error ends the scan; the PNG's
 * default name is worked out afterwards, because the state file may stand anywhere among the
 * options. Malformed recordings return their errors without bytes.
 */
#include "render/options.h"

#include <charconv>
#include <optional>

#include "sim/recording.h"

namespace q47::render {

Result<RenderOptions> parse_render_options(std::span<const std::string_view> args) {
  RenderOptions options;
  bool png_given = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // The value after the option, or nothing when it is missing.
    auto value = [&]() -> std::optional<std::string_view> {
      // An empty value counts as missing. Otherwise the index moves on, so the loop doesn't read
      // the value again as an argument; one that begins with '-' is accepted too.
      if (i + 1 >= args.size() || args[i + 1].empty()) return std::nullopt;
      return args[++i];
    };
    // Points at the field the option fills, so a repeated option overwrites the earlier name.
    std::string* file = arg == "-o" || arg == "--out" ? &options.png
                        : arg == "--bmp"              ? &options.bmp
                        : arg == "--frames"           ? &options.frames
                                                      : nullptr;
    if (file != nullptr) {
      const auto name = value();
      if (!name) return Error{std::string(arg) + " needs a file name"};
      *file = *name;
      png_given = png_given || file == &options.png;
    } else if (arg == "--passes") {
      const auto number = value();
      if (!number)
        return Error{"--passes needs a number, 1 to " + std::to_string(kMostOptionPasses)};
      int passes = 0;
      const auto [end, error] =
          std::from_chars(number->data(), number->data() + number->size(), passes);
      // The end check refuses trailing characters: "3x" parses as 3 but stops before the x.
      if (error != std::errc{} || end != number->data() + number->size() || passes < 1 ||
          passes > kMostOptionPasses) {
        return Error{"--passes takes a number from 1 to " + std::to_string(kMostOptionPasses) +
                     ", not " + std::string(*number)};
      }
      options.passes = passes;
    } else if (!arg.empty() && arg[0] == '-') {
      return Error{"unknown option " + std::string(arg)};
    } else if (!options.state.empty()) {
      return Error{"one state file only, not both " + options.state + " and " + std::string(arg)};
    } else if (arg.empty()) {
      return Error{"the state file has an empty name"};
    } else {
      options.state = arg;
    }
  }
  if (!png_given) {
    // A dot counts as an extension only after the last slash: "a/b.txt" gives "a/b.png", while
    // "runs.d/panel" gives "runs.d/panel.png".
    const std::size_t dot = options.state.rfind('.');
    const std::size_t slash = options.state.rfind('/');
    const bool has_extension =
        dot != std::string::npos && (slash == std::string::npos || dot > slash);
    options.png = options.state.empty()
                      ? "q47render.png"
                      : (has_extension ? options.state.substr(0, dot) : options.state) + ".png";
  }
  return options;
}

FramesParse parse_frames(std::string_view text, std::string_view file_name) {
  // Searching back from position 0 tests the start alone, so a header further on leaves the text
  // raw.
  if (text.rfind(sim::kRecordingHeader, 0) != 0) return {{text.begin(), text.end()}, {}};
  sim::RecordingParse recording = sim::parse_recording(text, file_name);
  FramesParse frames;
  frames.errors = std::move(recording.errors);
  if (!frames.ok()) return frames;
  for (const auto& chunk : recording.chunks)
    frames.bytes.insert(frames.bytes.end(), chunk.bytes.begin(), chunk.bytes.end());
  return frames;
}

}  // namespace q47::render
