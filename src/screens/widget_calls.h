// The widget calls of the screens. Every screen draws through these forwarders instead of
// calling the widgets directly: each one draws exactly what the widget of the same name draws,
// and, when a test has installed an observer, first reports the call with its arguments. The
// observer sees the texts at the moment of the call (they may live in the shared scratch `s`),
// so a test can tell which soft keys, list rows, hand wheels, bar-graph markers and messages a
// screen produced without reading them back out of the pixels.
#pragma once

#include <cstdint>

#include "widgets/grutil.h"
#include "widgets/list.h"

namespace q47 {

// One call of List, as the screen made it.
struct ListCall {
  std::uint16_t x;
  std::uint8_t y;
  std::uint16_t w;
  std::uint8_t h;
  ListTexts ltxt;
  ListTexts rtxt;
  std::uint8_t n;
  std::uint8_t sel;
  const std::uint8_t* pos;  // the scroll position after the call, null without one
  Highlight hlt;
};

// Receives the widget calls of the screens; every method does nothing unless overridden.
class WidgetObserver {
 public:
  virtual ~WidgetObserver() = default;
  virtual void label(const char* /*text*/) {}
  virtual void text(std::uint16_t /*x*/, std::uint8_t /*y*/, const char* /*text*/,
                    std::int8_t /*font*/, std::int8_t /*colour*/) {}
  virtual void c_text(std::uint16_t /*x*/, std::uint8_t /*y*/, const char* /*text*/,
                      std::int8_t /*font*/, std::int8_t /*colour*/) {}
  virtual void buttons(const ButtonLabels& /*labels*/) {}
  virtual void list(const ListCall& /*call*/) {}
  virtual void hand_wheel(std::uint16_t /*x*/, std::uint8_t /*y*/, std::uint8_t /*mode*/) {}
  virtual void z_bar_graph(std::int16_t /*x*/, std::int16_t /*lx*/, std::int16_t /*px*/,
                           std::uint8_t /*sts*/) {}
  virtual void win_l(std::uint16_t /*x*/, std::uint8_t /*y*/, const char* /*label*/,
                     const char* /*value*/) {}
  virtual void win_s(std::uint16_t /*x*/, std::uint8_t /*y*/, const char* /*caption*/,
                     const char* /*value*/) {}
  virtual void pgm_label(const char* /*program*/) {}
  virtual void pgm_info(std::uint16_t /*x*/, std::uint8_t /*y*/, std::uint16_t /*w*/,
                        const char* /*text*/) {}
  virtual void old_lcd(std::uint16_t /*x*/, std::uint8_t /*y*/) {}
  virtual void msg(std::uint8_t /*mode*/, std::uint8_t /*msg*/) {}
};

// The observer that receives the calls, or null (the terminal's case).
void set_widget_observer(WidgetObserver* observer);

namespace ui {

void Label(const char* text);
void Text(std::uint16_t x, std::uint8_t y, const char* text, std::int8_t font, std::int8_t colour);
void CText(std::uint16_t x, std::uint8_t y, const char* text, std::int8_t font, std::int8_t colour);
void Buttons(const ButtonLabels& labels);
void List(std::uint16_t x, std::uint8_t y, std::uint16_t w, std::uint8_t h, ListTexts ltxt,
          ListTexts rtxt, std::uint8_t n, std::uint8_t sel, std::uint8_t* pos, Highlight hlt);
void HandWheel(std::uint16_t x, std::uint8_t y, std::uint8_t mode);
void ZBarGraph(std::int16_t x, std::int16_t lx, std::int16_t px, std::uint8_t sts);
void WinL(std::uint16_t x, std::uint8_t y, const char* label, const char* value);
void WinS(std::uint16_t x, std::uint8_t y, const char* caption, const char* value);
void PgmLabel(const char* program);
void PgmInfo(std::uint16_t x, std::uint8_t y, std::uint16_t w, const char* text);
void OldLCD(std::uint16_t x, std::uint8_t y);
void Msg(std::uint8_t mode, std::uint8_t msg);

}  // namespace ui
}  // namespace q47
