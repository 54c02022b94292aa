// Headless renderer: draws the screen of a controller state without window or serial line and
// writes the visible page as PNG (and, on request, as the terminal's 4-bit screenshot BMP).
//
//   q47render [-o page.png] [--bmp shot.bmp] [--frames stream] [--passes N] [state]
//
// The state file (render/state_file.h) is applied first, then the frames, then N more passes
// (default 3, so that list scroll positions settle). The frames are raw bytes as the controller
// sends them, or a recording of the terminal's serial input ("q47rec 1"). Without -o the PNG
// goes beside the state file with the extension .png, or to q47render.png.
#include <charconv>
#include <cstdio>
#include <fstream>
#include <variant>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/files.h"
#include "render/headless.h"
#include "render/state_file.h"
#include "sim/recording.h"

namespace {

struct Options {
  std::string state;
  std::string png;
  std::string bmp;
  std::string frames;
  int passes = q47::render::kSettlePasses;
};

constexpr const char* kUsage =
    "Usage: q47render [-o page.png] [--bmp shot.bmp] [--frames stream] [--passes N] [state]\n";

// The rest of the --help text; the manual page is made from it.
constexpr const char* kHelp =
    "Draws the operator screen of the Q47 terminal for a controller state, without window or\n"
    "serial line, and writes the visible page as PNG.\n"
    "\n"
    "  -o, --out FILE   the PNG (default: the state file's name with .png, or q47render.png)\n"
    "  --bmp FILE       also write the terminal's screenshot (4-bit BMP)\n"
    "  --frames FILE    controller bytes to receive after the state: raw bytes as the\n"
    "                   controller sends them, or a recording of the serial input (q47rec 1)\n"
    "  --passes N       passes of the main loop after the input, 1 to 100 (default 3)\n"
    "  --help           show this help and end\n"
    "  --version        show the version and end\n"
    "\n"
    "The state file (render.md in /usr/share/doc/q47term) sets the records and the panel.\n";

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

std::optional<Options> parse_options(int argc, char* argv[]) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool has_value = i + 1 < argc;
    if ((arg == "-o" || arg == "--out") && has_value) {
      options.png = argv[++i];
    } else if (arg == "--bmp" && has_value) {
      options.bmp = argv[++i];
    } else if (arg == "--frames" && has_value) {
      options.frames = argv[++i];
    } else if (arg == "--passes" && has_value) {
      const std::string_view value = argv[++i];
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

// The controller's bytes of a frames file: a recording's reads joined, or the file as it is.
std::optional<std::vector<std::uint8_t>> frame_bytes(const std::string& path) {
  const auto text = read_input(path);
  if (!text) return std::nullopt;
  if (text->rfind(q47::sim::kRecordingHeader, 0) != 0) {
    return std::vector<std::uint8_t>(text->begin(), text->end());
  }
  const q47::sim::RecordingParse recording = q47::sim::parse_recording(*text, path);
  for (const std::string& error : recording.errors) std::fprintf(stderr, "%s\n", error.c_str());
  if (!recording.ok()) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  for (const auto& chunk : recording.chunks) bytes.insert(bytes.end(), chunk.bytes.begin(), chunk.bytes.end());
  return bytes;
}

}  // namespace

int main(int argc, char* argv[]) {
  const std::string_view only = argc == 2 ? argv[1] : "";
  if (only == "--help") {
    std::printf("%s%s", kUsage, kHelp);
    return 0;
  }
  if (only == "--version") {
    std::printf("q47render %s\n", Q47_VERSION);
    return 0;
  }
  const auto options = parse_options(argc, argv);
  if (!options) {
    std::fputs(kUsage, stderr);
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
