// The terminal's window: the whole 640 x 480 visible page, enlarged by whole multiples with
// nearest-neighbour sampling and the aspect kept, in a resizable window that starts at the
// largest multiple that fits the desktop. Pictures arrive as XRGB8888 (from the presenter) with
// the rows that changed, and reach the screen through a WindowOutput (window_output.h).
// SDL_VIDEODRIVER chooses the video driver as usual, so the dummy and offscreen drivers run it
// without a display.
//
// The event pump hands key events to the keyboard capture, releases every held panel key when
// the window loses the keyboard, and reports a close. It stops before an event that would
// undo a panel-key change made earlier in the same pump, so that every press and release is
// seen by a pass of the main loop, however short the tap.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "graphics/presenter.h"
#include "graphics/viewport.h"
#include "platform/window_output.h"

namespace q47 {

struct WindowEvents {
  bool close_requested = false;  // window closed or SDL_QUIT
  bool needs_redraw = false;     // exposed or resized: show the last picture again
};

class Window {
 public:
  // Starts SDL video and opens the window; nullptr and a reason when that fails.
  static std::unique_ptr<Window> open(const char* title, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  void set_title(const char* title);
  bool has_vsync() const { return output_->has_vsync(); }
  PresentPath present_path() const { return output_->path(); }
  // The scale the window opened with.
  int initial_scale() const { return initial_scale_; }

  // Shows a new picture (kPageWidth x kPageHeight XRGB8888 pixels), given the rows that differ
  // from the one shown before: after an expose or resize, all of them.
  void show(std::span<const std::uint32_t, kPagePixels> page_xrgb, std::span<const PageBand> changed);

  WindowEvents pump_events();

 private:
  Window() = default;

  SDL_Window* window_ = nullptr;
  std::unique_ptr<WindowOutput> output_;
  PageBand band_{};  // the part of the page the window shows
  int initial_scale_ = 1;
};

// The largest whole multiple of the page that fits into the given area, at least 1.
int fitting_scale(int area_width, int area_height);

}  // namespace q47
