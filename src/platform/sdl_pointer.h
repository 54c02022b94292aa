// Translation of SDL's mouse and touch events into pointer events on the panel, through the
// window's viewport. The left mouse button is one pointer; each finger on a touch screen is one
// more, by its finger id. The events SDL makes up from the other kind (mouse events from touch,
// touch events from the mouse) are left out, so that every contact counts once.
#pragma once

#include <SDL.h>

#include <limits>
#include <optional>

#include "core/keyboard.h"
#include "graphics/viewport.h"

namespace q47 {

// The pointer id of the mouse; fingers keep SDL's finger ids.
inline constexpr PointerId kMousePointer = std::numeric_limits<PointerId>::min();

// The panel's view of an SDL event in a window of window_width x window_height (window
// coordinates, as the events give them) showing `viewport`; nothing for other events.
std::optional<PointerEvent> pointer_event_of(const SDL_Event& event, const Viewport& viewport,
                                             int window_width, int window_height);

// True for an event that comes from the pointer or a finger (it shows the pointer again).
bool is_pointer_activity(const SDL_Event& event);

}  // namespace q47
