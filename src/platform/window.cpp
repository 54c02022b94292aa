#include "platform/window.h"

#include <algorithm>
#include <bitset>
#include <cstdlib>
#include <cstring>

#include "core/keyboard.h"
#include "platform/sdl_keys.h"

namespace q47 {

namespace {

// The panel key an event changes, if any (repeats change nothing).
std::optional<PanelKey> panel_key_change(const SDL_Event& event) {
  if (event.type == SDL_KEYDOWN) {
    const KeyTranslation key = translate_key_down(event.key);
    if (key.kind == KeyTranslation::Kind::kPanelKey) return key.panel_key;
  } else if (event.type == SDL_KEYUP) {
    return panel_key_released(event.key);
  }
  return std::nullopt;
}

}  // namespace

namespace {
constexpr int kWidth = static_cast<int>(kPageWidth);
constexpr int kHeight = static_cast<int>(kPageHeight);
bool is_headless(const char* driver) {
  return driver != nullptr && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// True when the user asked for a driver without a screen.
bool headless_driver_chosen() { return is_headless(std::getenv("SDL_VIDEODRIVER")); }

}  // namespace

int fitting_scale(int area_width, int area_height) {
  return std::max(1, std::min(area_width / kWidth, area_height / kHeight));
}

std::unique_ptr<Window> Window::open(const char* title, std::string& error) {
  // Signals are the program's own business (they end it like ESC), not SDL's.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // A window surface is the video driver's own framebuffer, not a texture drawn by a renderer.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  const PresentPath path = choose_present_path();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<Window> self(new Window);
  if (!headless_driver_chosen() && is_headless(SDL_GetCurrentVideoDriver())) {
    // SDL falls back to a driver without a screen when there is no display: a terminal nobody
    // can see or type into would run on unnoticed.
    error = "no display (set DISPLAY, or SDL_VIDEODRIVER=offscreen to run without one)";
    return nullptr;
  }
  SDL_Rect usable{0, 0, kWidth, kHeight};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, kWidth, kHeight};
  self->initial_scale_ = fitting_scale(usable.w, usable.h);
  self->window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   kWidth * self->initial_scale_, kHeight * self->initial_scale_,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
  if (self->window_ == nullptr) {
    error = SDL_GetError();
    return nullptr;
  }
  self->output_ = open_window_output(self->window_, path, error);
  if (self->output_ == nullptr) return nullptr;
  SDL_SetWindowMinimumSize(self->window_, kWidth, kHeight);
  // Shown only now: a renderer may have made the window anew.
  SDL_ShowWindow(self->window_);
  return self;
}

Window::~Window() {
  output_.reset();
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  SDL_Quit();  // also ends what SDL started for video (its D-Bus connection)
}

void Window::set_title(const char* title) { SDL_SetWindowTitle(window_, title); }

void Window::show(std::span<const std::uint32_t, kPagePixels> page_xrgb,
                  std::span<const PageBand> changed) {
  output_->show(page_xrgb, changed, band_);
}

WindowEvents Window::pump_events() {
  WindowEvents result;
  std::bitset<4> changed_keys;
  SDL_PumpEvents();
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
    if (const auto key = panel_key_change(event)) {
      const auto bit = static_cast<std::size_t>(*key);
      if (changed_keys[bit]) break;  // the next pass sees this one
      changed_keys[bit] = true;
    }
    SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
    if (deliver_key_event(event)) continue;
    if (event.type == SDL_QUIT) {
      result.close_requested = true;
    } else if (event.type == SDL_WINDOWEVENT) {
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          result.close_requested = true;
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          release_panel_keys();
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
          result.needs_redraw = true;
          break;
        default:
          break;
      }
    }
  }
  return result;
}

}  // namespace q47
