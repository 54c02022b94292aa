/*
 * Maps mouse and finger events to one form, a kind, a pointer id and a page point, by way of
 * window pixels and the viewport. Mouse positions already are pixels; finger positions are scaled
 * from fractions first. A separate test tells whether an event counts as pointer activity, with a
 * wider choice of events.
 */
#include "platform/sdl_pointer.h"

#include <cmath>

namespace q47 {

namespace {

PointerEvent at_window_pixel(PointerEvent::Kind kind, PointerId id, const Viewport& viewport, int x,
                             int y) {
  return {kind, id, page_point(viewport, x, y)};
}

// A finger's place in window pixels; SDL gives it as a fraction of the window's size.
int finger_pixel(float fraction, int size) {
  // Half of a 1280 pixel width gives 640. Floor keeps a place just left of the window outside it:
  // -0.8 becomes -1, where a plain cast would give 0.
  return static_cast<int>(std::floor(static_cast<double>(fraction) * size));
}

}  // namespace

std::optional<PointerEvent> pointer_event_of(const SDL_Event& event, const Viewport& viewport,
                                             int window_width, int window_height) {
  using Kind = PointerEvent::Kind;
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
      return at_window_pixel(event.type == SDL_MOUSEBUTTONDOWN ? Kind::kDown : Kind::kUp,
                             kMousePointer, viewport, event.button.x, event.button.y);
    case SDL_MOUSEMOTION:
      // Motion counts only while the left button is held, so hovering gives no event.
      if (event.motion.which == SDL_TOUCH_MOUSEID || (event.motion.state & SDL_BUTTON_LMASK) == 0)
        break;
      return at_window_pixel(Kind::kMoved, kMousePointer, viewport, event.motion.x, event.motion.y);
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
      const Kind kind = event.type == SDL_FINGERDOWN ? Kind::kDown
                        : event.type == SDL_FINGERUP ? Kind::kUp
                                                     : Kind::kMoved;
      return at_window_pixel(kind, event.tfinger.fingerId, viewport,
                             finger_pixel(event.tfinger.x, window_width),
                             finger_pixel(event.tfinger.y, window_height));
    }
    default: break;
  }
  return std::nullopt;
}

// Any mouse button and the wheel count here, but lifting a finger does not.
bool is_pointer_activity(const SDL_Event& event) {
  switch (event.type) {
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION: return true;
    default: return false;
  }
}

}  // namespace q47
