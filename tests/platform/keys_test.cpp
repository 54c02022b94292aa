// SDL key events as the keyboard capture sees them, and the window's start scale.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "core/keyboard.h"
#include "core/terminal_state.h"
#include "link/panel_state.h"
#include "platform/sdl_keys.h"
#include "platform/window.h"

namespace q47 {
namespace {

SDL_Event key_event(Uint32 type, SDL_Scancode scancode, Uint16 modifiers = KMOD_NONE,
                    Uint8 repeat = 0) {
  SDL_Event event{};
  event.type = type;
  event.key.keysym.scancode = scancode;
  event.key.keysym.mod = modifiers;
  event.key.repeat = repeat;
  return event;
}

SDL_Event text_event(const char* text) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  std::strncpy(event.text.text, text, sizeof event.text.text - 1);
  return event;
}

class SdlKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_terminal_state();
    InitKbd();
  }
  void TearDown() override { reset_terminal_state(); }

  // The codes the main loop would read, in order.
  std::vector<int> queued_codes() {
    std::vector<int> codes;
    while (key_queue().has_code()) codes.push_back(key_queue().read_code());
    return codes;
  }
};

TEST_F(SdlKeys, PanelKeysWithAnyModifierSetTheirStateOnly) {
  for (Uint16 modifiers : {KMOD_NONE, KMOD_LSHIFT, KMOD_RCTRL, KMOD_LALT}) {
    deliver_key_event(key_event(SDL_KEYDOWN, SDL_SCANCODE_F1, modifiers));
    deliver_key_event(key_event(SDL_KEYDOWN, SDL_SCANCODE_F4, modifiers));
    EXPECT_EQ(Fn1.load(), 1);
    EXPECT_EQ(Fn4.load(), 1);
    deliver_key_event(key_event(SDL_KEYUP, SDL_SCANCODE_F1, modifiers));
    deliver_key_event(key_event(SDL_KEYUP, SDL_SCANCODE_F4, modifiers));
    EXPECT_EQ(Fn1.load(), 0);
    EXPECT_EQ(Fn4.load(), 0);
  }
  EXPECT_TRUE(queued_codes().empty());
}

TEST_F(SdlKeys, RepeatedPanelKeyChangesNothing) {
  deliver_key_event(key_event(SDL_KEYDOWN, SDL_SCANCODE_F2));
  Fn2.store(0);  // as if released meanwhile by a focus loss
  deliver_key_event(key_event(SDL_KEYDOWN, SDL_SCANCODE_F2, KMOD_NONE, 1));
  EXPECT_EQ(Fn2.load(), 0);
  EXPECT_TRUE(queued_codes().empty());
}

struct CodeCase {
  const char* what;
  SDL_Event event;
  std::vector<int> codes;
};

TEST_F(SdlKeys, OtherKeysQueueWhatTheBiosBufferHeld) {
  const CodeCase cases[] = {
      {"cursor right", key_event(SDL_KEYDOWN, SDL_SCANCODE_RIGHT), {0, 77}},
      {"cursor left", key_event(SDL_KEYDOWN, SDL_SCANCODE_LEFT), {0, 75}},
      {"held cursor right repeats", key_event(SDL_KEYDOWN, SDL_SCANCODE_RIGHT, KMOD_NONE, 1), {0, 77}},
      {"F5", key_event(SDL_KEYDOWN, SDL_SCANCODE_F5), {0, 63}},
      {"Shift+F5", key_event(SDL_KEYDOWN, SDL_SCANCODE_F5, KMOD_LSHIFT), {0, 88}},
      {"Ctrl+cursor right", key_event(SDL_KEYDOWN, SDL_SCANCODE_RIGHT, KMOD_LCTRL), {0, 116}},
      {"F12", key_event(SDL_KEYDOWN, SDL_SCANCODE_F12), {0, 134}},
      {"keypad 6 without Num Lock", key_event(SDL_KEYDOWN, SDL_SCANCODE_KP_6), {0, 77}},
      {"keypad 6 with Num Lock", key_event(SDL_KEYDOWN, SDL_SCANCODE_KP_6, KMOD_NUM), {}},
      {"ESC", key_event(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE), {27}},
      {"Enter", key_event(SDL_KEYDOWN, SDL_SCANCODE_RETURN), {13}},
      {"letter key down alone", key_event(SDL_KEYDOWN, SDL_SCANCODE_M), {}},
      {"key release", key_event(SDL_KEYUP, SDL_SCANCODE_RIGHT), {}},
      {"typed M", text_event("M"), {77}},
      {"typed ?", text_event("?"), {63}},
      {"typed Kk", text_event("Kk"), {75, 107}},
      {"typed non-ASCII", text_event("\xC5\xA1"), {}},
  };
  for (const auto& c : cases) {
    deliver_key_event(c.event);
    EXPECT_EQ(queued_codes(), c.codes) << c.what;
  }
}

TEST(WindowScale, LargestWholeMultipleThatFits) {
  struct ScaleCase {
    int width, height, scale;
  };
  for (const auto& c : {ScaleCase{1920, 1080, 2}, ScaleCase{1280, 1024, 2}, ScaleCase{3840, 2160, 4},
                        ScaleCase{1279, 1024, 1}, ScaleCase{800, 600, 1}, ScaleCase{320, 200, 1}}) {
    EXPECT_EQ(fitting_scale(c.width, c.height), c.scale) << c.width << "x" << c.height;
  }
}

class WindowDummy : public SdlKeys {
 protected:
  void SetUp() override {
    SdlKeys::SetUp();
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::string error;
    window = Window::open("q47term test", error);
    ASSERT_TRUE(window) << error;
    window->pump_events();
  }
  void TearDown() override {
    window.reset();
    unsetenv("SDL_VIDEODRIVER");
    SdlKeys::TearDown();
  }
  static void push(SDL_Event event) { SDL_PushEvent(&event); }
  static SDL_Event window_event(Uint8 what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    return event;
  }
  std::unique_ptr<Window> window;
};

// Each way of presenting, forced or chosen (the dummy driver's renderer is SDL's software one),
// opens and takes whole pictures and changed rows, also rows beyond the page.
TEST_F(WindowDummy, EveryPresentPathOpensAndShowsWithoutADisplay) {
  std::vector<std::uint32_t> pixels(kPagePixels, 0x00C0C0C0);
  const std::span<const std::uint32_t, kPagePixels> page(pixels.data(), kPagePixels);
  const PageBand whole{}, rows[] = {{100, 20}, {300, 1}, {479, 5}, {4000, 2}};
  struct Case {
    const char* present;
    PresentPath path;
  };
  window.reset();
  for (const Case& c : {Case{"surface", PresentPath::kSurface}, Case{"texture", PresentPath::kTexture},
                        Case{"auto", PresentPath::kSurface}, Case{"sideways", PresentPath::kSurface}}) {
    setenv("Q47_PRESENT", c.present, 1);
    std::string error;
    window = Window::open("q47term test", error);
    ASSERT_TRUE(window) << c.present << ": " << error;
    EXPECT_EQ(window->present_path(), c.path) << c.present;
    EXPECT_GE(window->initial_scale(), 1);
    window->show(page, std::span(&whole, 1));
    window->show(page, rows);
    window->show(page, {});
    EXPECT_FALSE(window->pump_events().close_requested);
    window.reset();
  }
  unsetenv("Q47_PRESENT");
}

TEST_F(WindowDummy, ShortTapIsSeenByTwoPumps) {
  push(key_event(SDL_KEYDOWN, SDL_SCANCODE_F1));
  push(key_event(SDL_KEYUP, SDL_SCANCODE_F1));
  push(key_event(SDL_KEYDOWN, SDL_SCANCODE_RIGHT));
  window->pump_events();
  EXPECT_EQ(Fn1.load(), 1);
  EXPECT_TRUE(queued_codes().empty());
  window->pump_events();
  EXPECT_EQ(Fn1.load(), 0);
  EXPECT_EQ(queued_codes(), (std::vector<int>{0, 77}));
}

TEST_F(WindowDummy, FocusLossReleasesHeldKeysAndCloseIsReported) {
  push(key_event(SDL_KEYDOWN, SDL_SCANCODE_F2));
  push(key_event(SDL_KEYDOWN, SDL_SCANCODE_F3));
  window->pump_events();
  EXPECT_EQ(Fn2.load() + Fn3.load(), 2);
  push(window_event(SDL_WINDOWEVENT_FOCUS_LOST));
  push(window_event(SDL_WINDOWEVENT_CLOSE));
  const WindowEvents events = window->pump_events();
  EXPECT_EQ(Fn2.load() + Fn3.load(), 0);
  EXPECT_TRUE(events.close_requested);
}

}  // namespace
}  // namespace q47
