// The terminal without its window, serial port and clock: the same passes as the main loop
// (panel keys and switch, record delivery, screen, refresh) over records that a state file or a
// stream of frames supplies, so that any screen can be drawn into video memory and saved.
//
// A state writes the records directly; before each pass the link watchdog is held full, so no
// lost-link message shows unless the state says LINK=off. Frames go byte by byte through the
// receiver, and every frame it accepts is delivered by a pass of its own, as a terminal that
// keeps up with the line would; then the watchdog is the receiver's (empty before the first
// good frame, as at program start). `SendSts` has no line to send on and is left out.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/screenshot.h"
#include "render/state_file.h"

namespace q47::render {

// Passes run after the state and the frames, so that list scroll positions settle.
inline constexpr int kSettlePasses = 3;

class HeadlessTerminal {
 public:
  // Every module back to its start values, then InitGraph and InitScr as at program start.
  // False when the graphics could not start (no memory for the banks).
  bool start();

  // Applies one action of a state file (RunPasses runs its passes).
  void apply(const StateAction& action);
  void apply_all(std::span<const StateAction> actions);

  // Feeds a byte stream from the controller; each accepted frame is followed by a pass.
  void feed_frames(std::span<const std::uint8_t> bytes);

  // One pass of the main loop without the transmitter.
  void pass();
  void passes(int count);

  // The visible page as PNG (empty if encoding fails) and as the terminal's screenshot file.
  std::vector<std::uint8_t> visible_page_png() const;
  BmpFile screenshot_bmp() const;

 private:
  bool link_on_ = true;
  bool frames_ = false;  // a stream of frames has been fed: the receiver keeps the watchdog
};

}  // namespace q47::render
