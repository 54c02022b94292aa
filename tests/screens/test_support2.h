// Pieces of the tests of the setup, program and information screens: soft-key tables written
// key by key, and a fixture that shows one screen from a handful of status fields and records
// the calls it makes, centred texts included.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "screens/test_support.h"

namespace q47::test {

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
inline constexpr std::uint8_t kNoRow8 = 255;

// The recorder with the centred texts as well.
class CentredRecorder : public Recorder {
 public:
  std::vector<RecordedText> centred;
  void c_text(std::uint16_t x, std::uint8_t y, const char* text, std::int8_t font,
              std::int8_t colour) override {
    centred.push_back({x, y, text, font, colour});
  }
};

// The status fields the screens choose their variants by.
struct Status {
  std::uint8_t rezim = 0, parametr = 0, aut_stav = 0, tch_stav = 0, tlac = 0, uvrate = 0;
};

class Screens2Test : public ScreenTest {
 protected:
  CentredRecorder crec;

  void SetUp() override {
    ScreenTest::SetUp();
    set_widget_observer(&crec);
    put24(DATA3.LKON, 100000);  // a table travel, so the bar graph is drawn
  }

  void show(const Status& st) {
    DATA3.REZIM = st.rezim;
    DATA3.PARAMETR = st.parametr;
    DATA3.AUT_STAV = st.aut_stav;
    DATA3.TCH_STAV = st.tch_stav;
    DATA3.TLAC = st.tlac;
    DATA3.UVRATE = st.uvrate;
    crec = CentredRecorder{};
    Screen();
  }

  static std::string describe(const Status& st) {
    return "REZIM " + std::to_string(st.rezim) + " PARAMETR " + std::to_string(st.parametr) +
           " AUT_STAV " + std::to_string(st.aut_stav) + " TCH_STAV " +
           std::to_string(st.tch_stav) + " TLAC " + std::to_string(st.tlac) + " UVRATE " +
           std::to_string(st.uvrate);
  }
};

}  // namespace q47::test
