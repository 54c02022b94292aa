// Shared pieces of the screen tests: a fixture that starts every test from the terminal's start
// state and records the widget calls the screens make (title and number tiles, texts plain and
// centred, soft-key labels, lists, hand wheels, bar-graph markers, windows, information line,
// character display, message box) with copies of the texts as they were at the call; soft-key
// tables written key by key; and one loop that checks a table of screen states against the
// soft keys, marked rows, hand wheels and messages each one shows.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "link/records.h"
#include "screens/screen.h"
#include "screens/widget_calls.h"
#include "widgets/grutil.h"
#include "widgets/test_support.h"

namespace q47::test {

// Soft-key lines as texts; "" for an absent line.
using Keys = std::array<std::string, 8>;

// The two lines of soft key F<f>.
struct Key {
  int f;
  std::string first, second;
};

inline Keys keys(std::initializer_list<Key> lines) {
  Keys k;
  for (const Key& line : lines) {
    k[static_cast<std::size_t>(2 * (line.f - 1))] = line.first;
    k[static_cast<std::size_t>(2 * (line.f - 1) + 1)] = line.second;
  }
  return k;
}

inline const std::string kGoToText = "GO\x03TO";
inline constexpr std::uint8_t kNoRow8 = 255;  // the marked row of a list that marks none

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

struct RecordedInfo {
  std::uint16_t x;
  std::uint8_t y;
  std::uint16_t w;
  std::string text;
  bool operator==(const RecordedInfo&) const = default;
};

class Recorder : public WidgetObserver {
 public:
  std::vector<std::string> labels;  // title tiles
  std::vector<std::string> tiles;   // program-number tiles
  std::vector<RecordedText> texts, centred;
  std::vector<Keys> softkeys;
  std::vector<RecordedList> lists;
  std::vector<RecordedWheel> wheels;
  std::vector<RecordedBar> bars;
  std::vector<RecordedWindow> large, small;
  std::vector<RecordedInfo> infos;
  std::vector<RecordedMsg> msgs;
  int old_lcds = 0;

  void clear() { *this = Recorder{}; }

  void label(const char* text) override { labels.emplace_back(text); }
  void pgm_label(const char* text) override { tiles.emplace_back(text); }
  void text(std::uint16_t x, std::uint8_t y, const char* text, std::int8_t font,
            std::int8_t colour) override {
    texts.push_back({x, y, text, font, colour});
  }
  void c_text(std::uint16_t x, std::uint8_t y, const char* text, std::int8_t font,
              std::int8_t colour) override {
    centred.push_back({x, y, text, font, colour});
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
  void pgm_info(std::uint16_t x, std::uint8_t y, std::uint16_t w, const char* text) override {
    infos.push_back({x, y, w, text});
  }
  void old_lcd(std::uint16_t, std::uint8_t) override { ++old_lcds; }
  void msg(std::uint8_t mode, std::uint8_t m) override { msgs.push_back({mode, m}); }
};

// Big-endian field writers.
inline void put24(s24be& field, std::int32_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  field = {static_cast<u8>(v >> 16), static_cast<u8>(v >> 8), static_cast<u8>(v)};
}
inline void put16(u16be& field, std::uint16_t value) {
  field = {static_cast<u8>(value >> 8), static_cast<u8>(value)};
}

// The status fields the screens choose their variants by.
struct Status {
  std::uint8_t rezim = 0, parametr = 0, aut_stav = 0, tch_stav = 0, tlac = 0, uvrate = 0;
};

inline std::string describe(const Status& st) {
  return "REZIM " + std::to_string(st.rezim) + " PARAMETR " + std::to_string(st.parametr) +
         " AUT_STAV " + std::to_string(st.aut_stav) + " TCH_STAV " + std::to_string(st.tch_stav) +
         " TLAC " + std::to_string(st.tlac) + " UVRATE " + std::to_string(st.uvrate);
}

// What one pass shows: its soft keys, the marked row of each list in the order drawn (kNoRow8
// for a list that marks none), its hand wheels and its message-box calls.
struct Shows {
  Keys keys;
  std::vector<std::uint8_t> rows;
  std::vector<RecordedWheel> wheels;
  std::vector<RecordedMsg> msgs;
};

struct ScreenCase {
  Status st;
  Shows shows;
};

class ScreenTest : public ::testing::Test {
 protected:
  Recorder rec;

  void SetUp() override {
    put24(DATA3.LKON, 100000);  // a table travel, so the bar graph is drawn
    set_widget_observer(&rec);
  }
  void TearDown() override { set_widget_observer(nullptr); }

  // One pass of the dispatcher with a fresh record of the calls.
  void pass() {
    rec.clear();
    Screen();
  }

  // One pass with these status fields.
  void show(const Status& st) {
    DATA3.REZIM = st.rezim;
    DATA3.PARAMETR = st.parametr;
    DATA3.AUT_STAV = st.aut_stav;
    DATA3.TCH_STAV = st.tch_stav;
    DATA3.TLAC = st.tlac;
    DATA3.UVRATE = st.uvrate;
    pass();
  }

  // Expects the last pass to have shown `want`.
  void expect_shows(const Shows& want, const std::string& what) {
    ASSERT_EQ(rec.softkeys.size(), 1u) << what;
    EXPECT_EQ(rec.softkeys[0], want.keys) << what;
    std::vector<std::uint8_t> rows;
    for (const RecordedList& list : rec.lists) rows.push_back(list.sel);
    EXPECT_EQ(rows, want.rows) << what;
    EXPECT_EQ(rec.wheels, want.wheels) << what;
    EXPECT_EQ(rec.msgs, want.msgs) << what;
  }

  // Shows each case's status fields and expects what it lists.
  void check(const std::vector<ScreenCase>& cases) {
    for (const ScreenCase& c : cases) {
      show(c.st);
      expect_shows(c.shows, describe(c.st));
    }
  }
};

}  // namespace q47::test
