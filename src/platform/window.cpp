#include "platform/window.h"

#include <langinfo.h>

#include <algorithm>
#include <bitset>
#include <clocale>
#include <cstdlib>
#include <cstring>

#include "core/keyboard.h"
#include "platform/environment.h"
#include "platform/sdl_keys.h"
#include "platform/sdl_pointer.h"

namespace q47 {

namespace {

bool is_headless(const char* driver) {
  return driver != nullptr &&
         (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// True when the user asked for a driver without a screen.
bool headless_driver_chosen() { return is_headless(read_setting("SDL_VIDEODRIVER")); }

bool is_fullscreen_key(const SDL_Event& event) {
  return event.type == SDL_KEYDOWN && event.key.keysym.scancode == SDL_SCANCODE_F11;
}

}  // namespace

SDL_Point window_size_for(int area_width, int area_height) {
  const Viewport fit = fit_viewport(area_width, area_height);
  return {fit.width, fit.height};
}

bool frame_fits(const SDL_Rect& place, const FrameBorders& borders, const SDL_Rect& usable) {
  return place.x - borders.left >= usable.x && place.y - borders.top >= usable.y &&
         place.x + place.w + borders.right <= usable.x + usable.w &&
         place.y + place.h + borders.bottom <= usable.y + usable.h;
}

SDL_Rect windowed_place(const SDL_Rect& usable, const FrameBorders& borders) {
  const int inside_width = usable.w - borders.left - borders.right;
  const int inside_height = usable.h - borders.top - borders.bottom;
  const SDL_Point size = window_size_for(inside_width, inside_height);
  return {usable.x + borders.left + std::max(0, (inside_width - size.x) / 2),
          usable.y + borders.top + std::max(0, (inside_height - size.y) / 2), size.x, size.y};
}

std::unique_ptr<Window> Window::open(const char* title, const DisplayOptions& display,
                                     const Clock& clock, std::string& error) {
  // The title is UTF-8, and Xlib converts window titles through the locale's character type:
  // the user's, when it is UTF-8, else C.UTF-8.
  if (std::setlocale(LC_CTYPE, "") == nullptr || std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) {
    std::setlocale(LC_CTYPE, "C.UTF-8");
  }
  // Signals are the program's own business (they end it like ESC), not SDL's.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // A window surface is the video driver's own framebuffer, not a texture drawn by a renderer.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<Window> self(new Window(clock));
  self->scale_ = display.scale.value_or(ScaleMode::kWhole);
  if (!headless_driver_chosen() && is_headless(SDL_GetCurrentVideoDriver())) {
    // SDL falls back to a driver without a screen when there is no display: a terminal nobody
    // can see or type into would run on unnoticed.
    error = "no display (set DISPLAY, or SDL_VIDEODRIVER=offscreen to run without one)";
    return nullptr;
  }
  const std::optional<PresentPath> requested = requested_present_path();
  SDL_Rect usable{0, 0, kSdlPageWidth, kSdlPageHeight};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, kSdlPageWidth, kSdlPageHeight};
  self->windowed_size_ = window_size_for(usable.w, usable.h);
  // Full screen on X is the window manager's work: where none runs (an X server started for the
  // terminal alone), the window keeps the size it was made with. Made at the display's size, it
  // covers the screen either way.
  SDL_Point size = self->windowed_size_;
  SDL_Rect bounds{};
  if (display.fullscreen && SDL_GetDisplayBounds(0, &bounds) == 0) size = {bounds.w, bounds.h};
  const Uint32 flags = SDL_WINDOW_RESIZABLE | window_flags_for(requested) |
                       (display.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  self->window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x,
                                   size.y, flags);
  if (self->window_ == nullptr) {
    error = SDL_GetError();
    return nullptr;
  }
  self->output_ = open_window_output(self->window_, requested, error);
  if (self->output_ == nullptr) return nullptr;
  SDL_SetWindowMinimumSize(self->window_, kSdlPageWidth, static_cast<int>(kDrawnBand.row_count));
  self->fit_frame_on_screen();
  self->last_pointer_activity_ = clock.now();
  return self;
}

Window::~Window() {
  output_.reset();
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  SDL_Quit();  // also ends what SDL started for video (its D-Bus connection)
}

void Window::set_title(const char* title) { SDL_SetWindowTitle(window_, title); }

bool Window::is_fullscreen() const {
  return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
         SDL_WINDOW_FULLSCREEN_DESKTOP;
}

// The window is given the display's place and size itself, and its windowed size again after,
// so that full screen covers the screen also without a window manager (see open).
void Window::toggle_fullscreen() {
  if (is_fullscreen()) {
    SDL_SetWindowFullscreen(window_, 0);
    SDL_SetWindowSize(window_, windowed_size_.x, windowed_size_.y);
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    frame_checked_ = false;  // the frame comes back with its own size
    return;
  }
  SDL_GetWindowSize(window_, &windowed_size_.x, &windowed_size_.y);
  SDL_Rect bounds{};
  if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &bounds) == 0) {
    SDL_SetWindowPosition(window_, bounds.x, bounds.y);
    SDL_SetWindowSize(window_, bounds.w, bounds.h);
  }
  SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// The window was made at the largest multiple fitting the usable area, before its frame was
// known: once the window manager tells the frame, a window whose frame reaches beyond the area
// (off the screen's edge, or under a panel) is made smaller and placed again, once.
void Window::fit_frame_on_screen() {
  if (frame_checked_ || is_fullscreen()) return;
  FrameBorders borders;
  if (SDL_GetWindowBordersSize(window_, &borders.top, &borders.left, &borders.bottom,
                               &borders.right) != 0 ||
      borders == FrameBorders{}) {
    return;  // no frame, or not known yet
  }
  frame_checked_ = true;
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(window_), &usable) != 0) return;
  SDL_Rect now{};
  SDL_GetWindowPosition(window_, &now.x, &now.y);
  SDL_GetWindowSize(window_, &now.w, &now.h);
  if (frame_fits(now, borders, usable)) return;
  const SDL_Rect place = windowed_place(usable, borders);
  SDL_SetWindowSize(window_, place.w, place.h);
  SDL_SetWindowPosition(window_, place.x, place.y);
}

Viewport Window::viewport() const {
  int width = 0, height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  return fit_viewport(width, height, kDrawnBand, scale_);
}

void Window::show(std::span<const std::uint32_t, kPagePixels> page_xrgb,
                  std::span<const PageBand> changed, const StripLines& strip) {
  int width = 0, height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  const Viewport fit = fit_viewport(width, height, kDrawnBand, scale_);
  const bool strip_changed = strip_.update(strip, strip_layout(width, height, fit));
  output_->show(page_xrgb, changed, fit, {strip_.layout().place, strip_.pixels(), strip_changed});
}

void Window::show_or_hide_pointer(bool active) {
  const MonoTime now = clock_.now();
  if (active) last_pointer_activity_ = now;
  const bool show = now - last_pointer_activity_ < kPointerIdle;
  if (show == pointer_shown_) return;
  SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
  pointer_shown_ = show;
}

void Window::handle_window_event(const SDL_WindowEvent& event, WindowEvents& result) {
  switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE: result.close_requested = true; break;
    case SDL_WINDOWEVENT_FOCUS_LOST: release_panel_keys(); break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESTORED: result.needs_redraw = true; break;
    default: break;
  }
}

WindowEvents Window::pump_events() {
  WindowEvents result;
  std::bitset<4> changed_keys;
  bool pointer_active = false;
  int width = 0, height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  Viewport fit = fit_viewport(width, height, kDrawnBand, scale_);
  SDL_PumpEvents();
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
    const auto pointer = pointer_event_of(event, fit, width, height);
    const std::bitset<4> changes =
        pointer ? keys_changed_by(*pointer) : panel_keys_changed_by(event);
    if ((changes & changed_keys).any()) break;  // the next pass sees this one
    changed_keys |= changes;
    SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
    pointer_active = pointer_active || is_pointer_activity(event);
    result.keys_used = result.keys_used || event.type == SDL_KEYDOWN ||
                       (pointer && pointer->kind == PointerEvent::Kind::kDown);
    if (pointer) {
      pointer_event(*pointer);
    } else if (is_fullscreen_key(event)) {
      if (event.key.repeat == 0) toggle_fullscreen();
    } else if (deliver_key_event(event)) {
      continue;
    } else if (event.type == SDL_QUIT) {
      result.close_requested = true;
    } else if (event.type == SDL_WINDOWEVENT) {
      handle_window_event(event.window, result);
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        width = event.window.data1;
        height = event.window.data2;
        fit = fit_viewport(width, height, kDrawnBand, scale_);
      }
    }
  }
  show_or_hide_pointer(pointer_active);
  fit_frame_on_screen();
  return result;
}

}  // namespace q47
