// How pictures reach the window. Two paths, both showing one whole picture per present at the
// place the viewport gives (graphics/viewport.h), with the status strip below it where there is
// room (graphics/status_strip.h):
//
// - surface: the program enlarges the changed rows itself into SDL's window surface (the video
//   driver's own framebuffer; on X11 an image in shared memory) and hands over only their
//   rectangles (a fitted picture sharp-bilinear, graphics/enlarge.h). No renderer draws the whole
//   window on every present, which is what costs a software rasteriser (Mesa's llvmpipe on a PC
//   without a graphics driver, in a virtual machine, under Xvfb) most of a core. No vertical sync:
//   the main loop paces itself.
// - texture: the changed rows go into a streaming texture that SDL's renderer draws whole, with
//   vertical sync where the renderer offers it (a fitted picture is enlarged by the program as
//   on the surface path, into a texture of the picture's size). For renderers on a GPU.
//
// Q47_PRESENT=surface or Q47_PRESENT=texture forces a path. Without it (or with "auto") the
// surface path is taken on X11 when SDL's renderer would rasterise in software, and with the
// drivers without a display (dummy, offscreen); else the texture path (a GPU renderer on X11,
// and Wayland and KMS/DRM, which have no framebuffer of their own).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "graphics/presenter.h"
#include "graphics/status_strip.h"
#include "graphics/viewport.h"

namespace q47 {

// The page's size in SDL's measure of sizes (int).
inline constexpr int kSdlPageWidth = static_cast<int>(kPageWidth);
inline constexpr int kSdlPageHeight = static_cast<int>(kPageHeight);

enum class PresentPath { kSurface, kTexture };

// The status strip's pixels at their place in the window (none: an empty place).
struct StripBlit {
  AreaRect place;
  std::span<const std::uint32_t> pixels;  // place.width x place.height
  bool changed = false;                   // since the last show
};

class WindowOutput {
 public:
  virtual ~WindowOutput() = default;

  // Shows the viewport's band of page_xrgb (the whole new page, kPageWidth x kPageHeight
  // XRGB8888 pixels) at its place, where `changed` lists the rows that differ from the picture
  // shown before, and the strip when it changed. When a run covers the whole band (the first
  // picture, or after an expose or resize), the whole window is drawn again, margins included.
  virtual void show(std::span<const std::uint32_t, kPagePixels> page_xrgb,
                    std::span<const PageBand> changed, const Viewport& viewport,
                    const StripBlit& strip) = 0;
  virtual bool has_vsync() const = 0;
  virtual PresentPath path() const = 0;
};

// What Q47_PRESENT asks for; nothing for "auto", and for a value it does not know (said on
// standard error).
std::optional<PresentPath> requested_present_path();

// The flags the window needs at creation, once SDL's video runs: on X11 an OpenGL window
// unless the surface is asked for, so that a renderer never has to make the window anew.
Uint32 window_flags_for(std::optional<PresentPath> requested);

// The output for the window: the path asked for, or chosen as above. To choose on X11 it makes
// the texture path's renderer and asks it how it rasterises; for the surface path it lets it
// go again (its GL driver stays loaded, idle), so the window keeps its plain framebuffer. The
// texture path when a window surface can't be had (said on standard error). nullptr and a
// reason when no output can be made.
std::unique_ptr<WindowOutput> open_window_output(SDL_Window* window,
                                                 std::optional<PresentPath> requested,
                                                 std::string& error);

}  // namespace q47
