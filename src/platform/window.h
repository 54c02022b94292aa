// The terminal's window: the band of the visible page that the terminal draws into
// (graphics/viewport.h), enlarged by the largest whole multiple that fits with nearest-neighbour
// sampling, or fitted to the window (--scale fit), centred on black, with the status strip
// below it where the window leaves room (graphics/status_strip.h), in a resizable window that
// starts at the largest multiple that fits the desktop, or in borderless full screen on the current
// display; F11 switches between the two. Pictures arrive as XRGB8888 (from the presenter) with the
// rows that changed, and reach the screen through a WindowOutput (window_output.h). SDL_VIDEODRIVER
// chooses the video driver as usual: the dummy and offscreen drivers run it without a display,
// kmsdrm on the Linux console without a desktop.
//
// The event pump hands key events to the keyboard capture and the mouse's and fingers' events,
// as page pixels through the same viewport, to the pointer capture (platform/sdl_pointer.h);
// it releases every held panel key when the window loses the keyboard, and reports a close. It
// stops before an event that would undo a panel-key change made earlier in the same pump, so
// that every press and release is seen by a pass of the main loop, however short the tap. The
// mouse pointer hides after kPointerIdle without pointer activity and shows again on the next,
// on the clock the window is given.
#pragma once

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "common/clock.h"
#include "core/options.h"
#include "graphics/presenter.h"
#include "graphics/status_strip.h"
#include "graphics/viewport.h"
#include "platform/window_output.h"

namespace q47 {

struct WindowEvents {
  bool close_requested = false;  // window closed or SDL_QUIT
  bool needs_redraw = false;     // exposed or resized: show the last picture again
  bool keys_used = false;        // a key pressed, or a pointer put down
};

class Window {
 public:
  static constexpr std::chrono::milliseconds kPointerIdle{3000};

  // Starts SDL video and opens the window; nullptr and a reason when that fails. The clock
  // must outlive the window.
  static std::unique_ptr<Window> open(const char* title, const DisplayOptions& display,
                                      const Clock& clock, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  void set_title(const char* title);
  bool has_vsync() const { return output_->has_vsync(); }
  PresentPath present_path() const { return output_->path(); }

  bool is_fullscreen() const;
  void toggle_fullscreen();

  // Where the picture lies in the window, in the window coordinates of pointer events.
  Viewport viewport() const;

  // Shows a new picture (kPageWidth x kPageHeight XRGB8888 pixels), given the rows that differ
  // from the one shown before (after an expose or resize, all of them), and the strip's lines.
  void show(std::span<const std::uint32_t, kPagePixels> page_xrgb,
            std::span<const PageBand> changed, const StripLines& strip);

  WindowEvents pump_events();

 private:
  explicit Window(const Clock& clock) : clock_(clock) {}
  void handle_window_event(const SDL_WindowEvent& event, WindowEvents& result);
  void show_or_hide_pointer(bool active);
  void fit_frame_on_screen();

  const Clock& clock_;
  SDL_Window* window_ = nullptr;
  ScaleMode scale_ = ScaleMode::kWhole;
  StripPicture strip_;
  SDL_Point windowed_size_{};  // the size to take again when full screen ends
  // Whether the windowed window has been checked against its frame, which window managers
  // report only once they have drawn it.
  bool frame_checked_ = false;
  std::unique_ptr<WindowOutput> output_;
  bool pointer_shown_ = true;
  MonoTime last_pointer_activity_{};
};

// The window size that shows the drawn band at the largest whole multiple fitting the area.
SDL_Point window_size_for(int area_width, int area_height);

// The sides of the frame a window manager draws around a window, in pixels.
struct FrameBorders {
  int top = 0, left = 0, bottom = 0, right = 0;
  bool operator==(const FrameBorders&) const = default;
};

// Whether the window at `place` (its inside, as SDL places it), with its frame, lies within the
// area `usable`.
bool frame_fits(const SDL_Rect& place, const FrameBorders& borders, const SDL_Rect& usable);

// The windowed place on the usable area: the largest whole multiple of the band whose window
// and frame fit, centred with its frame; an area too small for even that keeps the frame's top
// left corner, and the title bar in it, on the area.
SDL_Rect windowed_place(const SDL_Rect& usable, const FrameBorders& borders);

}  // namespace q47
