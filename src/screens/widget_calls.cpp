#include "screens/widget_calls.h"

#include "graphics/text.h"
#include "widgets/indicators.h"
#include "widgets/msg.h"

namespace q47 {

namespace {
WidgetObserver* observer = nullptr;
}  // namespace

void set_widget_observer(WidgetObserver* o) { observer = o; }

namespace ui {

void Label(const char* text) {
  if (observer != nullptr) observer->label(text);
  q47::Label(text);
}

void Text(std::uint16_t x, std::uint8_t y, const char* text, std::int8_t font, std::int8_t colour) {
  if (observer != nullptr) observer->text(x, y, text, font, colour);
  q47::Text(x, y, text, font, colour);
}

void CText(std::uint16_t x, std::uint8_t y, const char* text, std::int8_t font,
           std::int8_t colour) {
  if (observer != nullptr) observer->c_text(x, y, text, font, colour);
  q47::CText(x, y, text, font, colour);
}

void Buttons(const ButtonLabels& labels) {
  if (observer != nullptr) observer->buttons(labels);
  q47::Buttons(labels);
}

void List(std::uint16_t x, std::uint8_t y, std::uint16_t w, std::uint8_t h, ListTexts ltxt,
          ListTexts rtxt, std::uint8_t n, std::uint8_t sel, std::uint8_t* pos, Highlight hlt) {
  q47::List(x, y, w, h, ltxt, rtxt, n, sel, pos, hlt);
  if (observer != nullptr) observer->list({x, y, w, h, ltxt, rtxt, n, sel, pos, hlt});
}

void HandWheel(std::uint16_t x, std::uint8_t y, std::uint8_t mode) {
  if (observer != nullptr) observer->hand_wheel(x, y, mode);
  q47::HandWheel(x, y, mode);
}

void ZBarGraph(std::int16_t x, std::int16_t lx, std::int16_t px, std::uint8_t sts) {
  if (observer != nullptr) observer->z_bar_graph(x, lx, px, sts);
  q47::ZBarGraph(x, lx, px, sts);
}

void WinL(std::uint16_t x, std::uint8_t y, const char* label, const char* value) {
  if (observer != nullptr) observer->win_l(x, y, label, value);
  q47::WinL(x, y, label, value);
}

void WinS(std::uint16_t x, std::uint8_t y, const char* caption, const char* value) {
  if (observer != nullptr) observer->win_s(x, y, caption, value);
  q47::WinS(x, y, caption, value);
}

void PgmLabel(const char* program) {
  if (observer != nullptr) observer->pgm_label(program);
  q47::PgmLabel(program);
}

void PgmInfo(std::uint16_t x, std::uint8_t y, std::uint16_t w, const char* text) {
  if (observer != nullptr) observer->pgm_info(x, y, w, text);
  q47::PgmInfo(x, y, w, text);
}

void OldLCD(std::uint16_t x, std::uint8_t y) {
  if (observer != nullptr) observer->old_lcd(x, y);
  q47::OldLCD(x, y);
}

void Msg(std::uint8_t mode, std::uint8_t msg) {
  if (observer != nullptr) observer->msg(mode, msg);
  q47::Msg(mode, msg);
}

}  // namespace ui
}  // namespace q47
