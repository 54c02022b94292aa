// The headless renderer's command line and its frames file, read without touching anything
// outside:
//
//   q47render [-o page.png] [--bmp shot.bmp] [--frames stream] [--passes N] [state]
//
// Every usage error names its option. Without -o the PNG goes beside the state file with the
// extension .png, or to q47render.png. The frames are raw bytes as the controller sends them, or
// a recording of the terminal's serial input ("q47rec 1"), whose reads are joined.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/result.h"
#include "render/headless.h"
#include "sim/recording.h"

namespace q47::render {

struct RenderOptions {
  std::string state;           // the state file, or empty
  std::string png;             // -o, --out
  std::string bmp;             // --bmp, or empty
  std::string frames;          // --frames, or empty
  int passes = kSettlePasses;  // --passes, 1 to kMostOptionPasses
};

inline constexpr int kMostOptionPasses = 100;

inline constexpr std::string_view kRenderUsage =
    "Usage: q47render [-o page.png] [--bmp shot.bmp] [--frames stream] [--passes N] [state]\n";

// The rest of the --help text; the manual page is made from it.
inline constexpr std::string_view kRenderHelp =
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

// The options (argv without the program name), or an error text that names the option.
Result<RenderOptions> parse_render_options(std::span<const std::string_view> args);

struct FramesParse {
  std::vector<std::uint8_t> bytes;
  std::vector<std::string> errors;  // "file:line: message" of a malformed recording
  bool ok() const { return errors.empty(); }
};

// The controller's bytes of a frames file's text.
FramesParse parse_frames(std::string_view text, std::string_view file_name);

// The longest frames file the renderer reads: that of a recording (sim/recording.h).
inline constexpr std::size_t kFramesFileLimit = sim::kRecordingFileLimit;

}  // namespace q47::render
