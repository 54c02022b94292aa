// Shared pieces of the screen tests: a fixture that starts every test from fresh records,
// link, panel and screen state, and a recorder that the screens report their widget calls to
// (soft-key labels, lists, hand wheels, bar-graph markers, windows, message box), with copies
// of the texts as they were at the call. Setting Q47_SCREENS_PNG to a folder makes `save_png`
// write the virtual display there, for looking at the screens.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "graphics/driver.h"
#include "graphics/png.h"
#include "graphics/vram.h"
#include "link/panel_state.h"
#include "link/receiver.h"
#include "link/records.h"
#include "link/tick.h"
#include "screens/screen.h"
#include "screens/widget_calls.h"
#include "widgets/grutil.h"
#include "widgets/test_support.h"

namespace q47::test {

// Soft-key lines as texts; "" for an absent line.
using Keys = std::array<std::string, 8>;

struct RecordedList {
  std::uint16_t x;
  std::uint8_t y;
  std::uint16_t w;
  std::uint8_t h;
  std::uint8_t n;
  std::uint8_t sel;
  std::optional<std::uint8_t> pos;  // after the call
  Highlight hlt;
  std::vector<std::string> values;  // right texts of the first n entries as drawn
};

struct RecordedWheel {
  std::uint16_t x;
  std::uint8_t y;
  std::uint8_t mode;
  bool operator==(const RecordedWheel&) const = default;
};

struct RecordedBar {
  std::int16_t x, lx, px;
  std::uint8_t sts;
  bool operator==(const RecordedBar&) const = default;
};

struct RecordedWindow {
  std::uint16_t x;
  std::uint8_t y;
  std::string label, value;
  bool operator==(const RecordedWindow&) const = default;
};

struct RecordedMsg {
  std::uint8_t mode, msg;
  bool operator==(const RecordedMsg&) const = default;
};

struct RecordedText {
  std::uint16_t x;
  std::uint8_t y;
  std::string text;
  std::int8_t font, colour;
};

class Recorder : public WidgetObserver {
 public:
  std::vector<std::string> labels;
  std::vector<RecordedText> texts;
  std::vector<Keys> softkeys;
  std::vector<RecordedList> lists;
  std::vector<RecordedWheel> wheels;
  std::vector<RecordedBar> bars;
  std::vector<RecordedWindow> large, small;
  std::vector<RecordedMsg> msgs;
  int old_lcds = 0;

  void clear() { *this = Recorder{}; }

  void label(const char* text) override { labels.emplace_back(text); }
  void text(std::uint16_t x, std::uint8_t y, const char* text, std::int8_t font,
            std::int8_t colour) override {
    texts.push_back({x, y, text, font, colour});
  }
  void buttons(const ButtonLabels& b) override {
    Keys keys;
    for (std::size_t i = 0; i < b.size(); ++i) keys[i] = b[i] != nullptr ? b[i] : "";
    softkeys.push_back(keys);
  }
  void list(const ListCall& c) override {
    RecordedList r{c.x, c.y, c.w, c.h, c.n, c.sel, std::nullopt, c.hlt, {}};
    if (c.pos != nullptr) r.pos = *c.pos;
    for (std::size_t i = 0; i < c.n; ++i) {
      const char* v = i < c.rtxt.size() ? c.rtxt[i] : nullptr;
      r.values.emplace_back(v != nullptr ? v : "");
    }
    lists.push_back(r);
  }
  void hand_wheel(std::uint16_t x, std::uint8_t y, std::uint8_t mode) override {
    wheels.push_back({x, y, mode});
  }
  void z_bar_graph(std::int16_t x, std::int16_t lx, std::int16_t px, std::uint8_t sts) override {
    bars.push_back({x, lx, px, sts});
  }
  void win_l(std::uint16_t x, std::uint8_t y, const char* l, const char* v) override {
    large.push_back({x, y, l, v});
  }
  void win_s(std::uint16_t x, std::uint8_t y, const char* l, const char* v) override {
    small.push_back({x, y, l, v});
  }
  void old_lcd(std::uint16_t, std::uint8_t) override { ++old_lcds; }
  void msg(std::uint8_t mode, std::uint8_t m) override { msgs.push_back({mode, m}); }
};

class ScreenTest : public ::testing::Test {
 protected:
  Recorder rec;

  void SetUp() override {
    reset_all();
    set_widget_observer(&rec);
  }
  void TearDown() override {
    set_widget_observer(nullptr);
    reset_all();
  }

  static void reset_all() {
    reset_video_memory();
    reset_graphics_driver();
    clear_records();
    reset_receiver();
    reset_tick();
    reset_panel_state();
    reset_screens();
  }

  // One pass of the dispatcher with a fresh record of the calls.
  void pass() {
    rec.clear();
    Screen();
  }

  // Writes the virtual display as <name>.png into $Q47_SCREENS_PNG, when set.
  static void save_png(const std::string& name) {
    const char* dir = std::getenv("Q47_SCREENS_PNG");
    if (dir == nullptr) return;
    const std::vector<std::uint8_t> png = encode_png(PngRegion::virtual_display);
    const std::string path = std::string(dir) + "/" + name + ".png";
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
      std::fwrite(png.data(), 1, png.size(), f);
      std::fclose(f);
    }
  }
};

// Big-endian field writers.
inline void put24(s24be& field, std::int32_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  field = {static_cast<u8>(v >> 16), static_cast<u8>(v >> 8), static_cast<u8>(v)};
}
inline void put16(u16be& field, std::uint16_t value) {
  field = {static_cast<u8>(value >> 8), static_cast<u8>(value)};
}

}  // namespace q47::test
