// SDL key events as the keyboard capture sees them, and the window's start scale.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
// GCC announces its address sanitizer with a macro, Clang through __has_feature. The second test
// is nested because a compiler without __has_feature could not parse the call. With neither, the
// name stays undefined and counts as 0 in #if.
#define Q47_LEAK_CHECKER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define Q47_LEAK_CHECKER 1
#endif
#endif
#if Q47_LEAK_CHECKER
#include <sanitizer/lsan_interface.h>
#endif

#include "core/keyboard.h"
#include "link/panel_state.h"
#include "platform/sdl_keys.h"
#include "platform/sdl_pointer.h"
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
  // Copies at most one byte less than the buffer; the event was zeroed, so the text stays
  // terminated.
  std::strncpy(event.text.text, text, sizeof event.text.text - 1);
  return event;
}

class SdlKeys : public ::testing::Test {
 protected:
  // The panel key states and the key queue are shared by all tests in the process, so each test
  // starts by initialising the keyboard. Fixtures derived from this one call it before they open a
  // window.
  void SetUp() override { InitKbd(); }

  // The codes the main loop would read, in order.
  std::vector<int> queued_codes() {
    // Reading empties the queue, so a second call returns only what arrived in between.
    std::vector<int> codes;
    while (key_queue().has_code()) codes.push_back(key_queue().read_code());
    return codes;
  }
};

TEST_F(SdlKeys, PanelKeysWithAnyModifierSetTheirStateOnly) {
  for (Uint16 modifiers : {KMOD_NONE, KMOD_LSHIFT, KMOD_RCTRL, KMOD_LALT}) {
    // Both keys are down together, so each state has to follow its own key.
    deliver_key_event(key_event(SDL_KEYDOWN, SDL_SCANCODE_F1, modifiers));
    deliver_key_event(key_event(SDL_KEYDOWN, SDL_SCANCODE_F4, modifiers));
    EXPECT_EQ(Fn1.load(), 1);
    EXPECT_EQ(Fn4.load(), 1);
    deliver_key_event(key_event(SDL_KEYUP, SDL_SCANCODE_F1, modifiers));
    deliver_key_event(key_event(SDL_KEYUP, SDL_SCANCODE_F4, modifiers));
    EXPECT_EQ(Fn1.load(), 0);
    EXPECT_EQ(Fn4.load(), 0);
  }
  // Eight presses went in and none may leave a code: panel keys are reported through Fn1 to Fn4
  // only.
  EXPECT_TRUE(queued_codes().empty());
}

TEST_F(SdlKeys, RepeatedPanelKeyChangesNothing) {
  deliver_key_event(key_event(SDL_KEYDOWN, SDL_SCANCODE_F2));
  Fn2.store(0);  // as if released meanwhile by a focus loss
  // The last argument marks the event as an automatic repeat. If it counted as a press, a key
  // released by a focus loss would come back while it is still held down.
  deliver_key_event(key_event(SDL_KEYDOWN, SDL_SCANCODE_F2, KMOD_NONE, 1));
  EXPECT_EQ(Fn2.load(), 0);
  EXPECT_TRUE(queued_codes().empty());
}

struct CodeCase {
  const char* what;
  SDL_Event event;
  // In the order read. A key without a character gives two codes, 0 and then a key number; an
  // empty list means the event queues nothing.
  std::vector<int> codes;
};

TEST_F(SdlKeys, OtherKeysQueueWhatTheBiosBufferHeld) {
  // The leading 0 tells keys from characters: cursor right is 0, 77, while a typed M is 77 alone.
  // Characters come from text events, so a letter's key-down queues nothing and the letter is not
  // entered twice. The same holds for keypad 6 with Num Lock. The non-ASCII case is one character
  // in two UTF-8 bytes, and neither may reach the queue.
  const CodeCase cases[] = {
      {"cursor right", key_event(SDL_KEYDOWN, SDL_SCANCODE_RIGHT), {0, 77}},
      {"cursor left", key_event(SDL_KEYDOWN, SDL_SCANCODE_LEFT), {0, 75}},
      {"held cursor right repeats",
       key_event(SDL_KEYDOWN, SDL_SCANCODE_RIGHT, KMOD_NONE, 1),
       {0, 77}},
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
    // Comparing also drains the queue, so codes cannot leak into the next case.
    EXPECT_EQ(queued_codes(), c.codes) << c.what;
  }
}

TEST(WindowScale, StartsAtTheLargestWholeMultipleOfTheBandThatFits) {
  struct SizeCase {
    int width, height;
    int window_width, window_height;
  };
  // The scale is the smaller of width / 640 and height / 272, rounded down. 1920 x 1080 gives 3
  // and 3, hence 1920 x 816; 1279 is one pixel short of scale 2. 320 x 200 would give 0, but the
  // scale stays at least 1, even though the window is then larger than the display.
  for (const auto& c : {SizeCase{1920, 1080, 1920, 816}, SizeCase{1280, 1024, 1280, 544},
                        SizeCase{3840, 2160, 3840, 1632}, SizeCase{1279, 1024, 640, 272},
                        SizeCase{800, 600, 640, 272}, SizeCase{320, 200, 640, 272}}) {
    const SDL_Point size = window_size_for(c.width, c.height);
    EXPECT_EQ(size.x, c.window_width) << c.width << "x" << c.height;
    EXPECT_EQ(size.y, c.window_height) << c.width << "x" << c.height;
  }
}

// The windowed place once the window manager tells its frame: the whole frame on the usable
// area, at the largest scale that allows.
TEST(WindowScale, TheWindowAndItsFrameFitTheUsableArea) {
  struct PlaceCase {
    const char* what;
    SDL_Rect usable;
    // In the order top, left, bottom, right: {20, 1, 5, 1} has a title bar of 20 rows.
    FrameBorders borders;
    // The picture's own rectangle; the frame lies outside it.
    SDL_Rect place;
  };
  // The frame is centred, and the place is then moved in by its left and top borders. With {30, 4,
  // 4, 4} on 1920 x 1080, scale 3 needs 1928 columns, so scale 2 is taken: x is (1920 - 8 - 1280)
  // / 2 + 4 = 320 and y is (1080 - 34 - 544) / 2 + 30 = 281. Where even scale 1 does not fit, the
  // frame starts at the area's top-left corner instead of a negative position.
  const PlaceCase cases[] = {
      {"no frame", {0, 0, 1280, 1024}, {}, {0, 240, 1280, 544}},
      {"openbox's frame on 1280 x 1024: scale 2 is 2 pixels too wide",
       {0, 0, 1280, 1024},
       {20, 1, 5, 1},
       {320, 383, 640, 272}},
      {"a frame on 1920 x 1080 leaves scale 2",
       {0, 0, 1920, 1080},
       {30, 4, 4, 4},
       {320, 281, 1280, 544}},
      {"a panel at the top of the screen",
       {0, 40, 1920, 1040},
       {20, 1, 5, 1},
       {320, 295, 1280, 544}},
      {"a second display at the right",
       {1920, 0, 1280, 1024},
       {20, 1, 5, 1},
       {2240, 383, 640, 272}},
      {"too small for scale 1: the title bar stays on the area",
       {0, 0, 600, 200},
       {20, 1, 5, 1},
       {1, 20, 640, 272}},
  };
  for (const PlaceCase& c : cases) {
    const SDL_Rect place = windowed_place(c.usable, c.borders);
    // SDL_Rect is a C struct without a comparison, so the four numbers are compared as arrays.
    EXPECT_EQ((std::array{place.x, place.y, place.w, place.h}),
              (std::array{c.place.x, c.place.y, c.place.w, c.place.h}))
        << c.what;
    // Worked out from the expected place, and false only for the last case, where 640 + 2 columns
    // exceed 600.
    const bool room = c.place.w + c.borders.left + c.borders.right <= c.usable.w &&
                      c.place.h + c.borders.top + c.borders.bottom <= c.usable.h;
    EXPECT_EQ(frame_fits(place, c.borders, c.usable), room) << c.what;
  }
  const FrameBorders openbox{20, 1, 5, 1};
  const SDL_Rect screen{0, 0, 1280, 1024};
  // The right border would end at 1 + 1280 + 1 = 1282, beyond 1280. In the next check the title
  // bar would start at row 10 - 20 = -10.
  EXPECT_FALSE(frame_fits({1, 240, 1280, 544}, openbox, screen)) << "its right side off the screen";
  EXPECT_FALSE(frame_fits({320, 10, 640, 272}, openbox, screen)) << "its title bar off the screen";
  // 1278 + 2 columns and 999 + 25 rows fill the screen exactly, and touching its edges still
  // counts as fitting.
  EXPECT_TRUE(frame_fits({1, 20, 1278, 999}, openbox, screen)) << "the frame on the screen's edges";
}

// The which argument names the device. SDL_TOUCH_MOUSEID there marks a mouse event that SDL
// derived from a touch.
SDL_Event mouse_button(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT,
                       Uint32 which = 0) {
  SDL_Event event{};
  event.type = type;
  event.button.button = button;
  event.button.which = which;
  event.button.x = x;
  event.button.y = y;
  return event;
}

// Here buttons is a mask of those held during the motion, not a single button number; 0 means a
// plain move.
SDL_Event mouse_motion(int x, int y, Uint32 buttons, Uint32 which = 0) {
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.state = buttons;
  event.motion.which = which;
  event.motion.x = x;
  event.motion.y = y;
  return event;
}

// Finger positions are fractions of the window's width and height, from 0 to 1, unlike the mouse's
// pixels.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID device = 1) {
  SDL_Event event{};
  event.type = type;
  event.tfinger.touchId = device;
  event.tfinger.fingerId = id;
  event.tfinger.x = x;
  event.tfinger.y = y;
  return event;
}

TEST(SdlPointer, MouseAndFingersBecomePointerEventsAtPagePixels) {
  using Kind = PointerEvent::Kind;
  // 1280 x 960: the band at scale 2, 208 rows down. Window pixel (784, 300) is page (392, 150).
  const Viewport v = fit_viewport(1280, 960);
  struct Case {
    const char* what;
    SDL_Event event;
    // Empty when the event is to be ignored. An event with an empty place is something else: the
    // pointer acted, but outside the picture.
    std::optional<PointerEvent> expected;
  };
  // Mouse and finger cases aim at the same page pixels: 0.6125 * 1280 = 784 and 0.3125 * 960 =
  // 300. The button goes up at (785, 301), the other corner of the same enlarged pixel, so the
  // page pixel stays (392, 150). Window row 100 lies above the picture, which starts at row 208.
  // The two made-up cases guard against one touch or click being reported twice, once by each
  // device.
  const Case cases[] = {
      {"left button down", mouse_button(SDL_MOUSEBUTTONDOWN, 784, 300),
       PointerEvent{Kind::kDown, kMousePointer, PagePoint{392, 150}}},
      {"left button up", mouse_button(SDL_MOUSEBUTTONUP, 785, 301),
       PointerEvent{Kind::kUp, kMousePointer, PagePoint{392, 150}}},
      {"down above the picture", mouse_button(SDL_MOUSEBUTTONDOWN, 784, 100),
       PointerEvent{Kind::kDown, kMousePointer, std::nullopt}},
      {"right button", mouse_button(SDL_MOUSEBUTTONDOWN, 784, 300, SDL_BUTTON_RIGHT), std::nullopt},
      {"made up from a touch",
       mouse_button(SDL_MOUSEBUTTONDOWN, 784, 300, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
       std::nullopt},
      {"drag", mouse_motion(1056, 400, SDL_BUTTON_LMASK),
       PointerEvent{Kind::kMoved, kMousePointer, PagePoint{528, 200}}},
      {"motion, no button", mouse_motion(1056, 400, 0), std::nullopt},
      {"finger down", finger(SDL_FINGERDOWN, 3, 0.6125f, 0.3125f),
       PointerEvent{Kind::kDown, 3, PagePoint{392, 150}}},
      {"finger moves", finger(SDL_FINGERMOTION, 3, 0.8254f, 0.4172f),
       PointerEvent{Kind::kMoved, 3, PagePoint{528, 200}}},
      {"finger up", finger(SDL_FINGERUP, 3, 0.6125f, 0.3125f),
       PointerEvent{Kind::kUp, 3, PagePoint{392, 150}}},
      {"made up from the mouse", finger(SDL_FINGERDOWN, 0, 0.5f, 0.5f, SDL_MOUSE_TOUCHID),
       std::nullopt},
      {"a key", key_event(SDL_KEYDOWN, SDL_SCANCODE_F1), std::nullopt},
  };
  for (const Case& c : cases) {
    const auto got = pointer_event_of(c.event, v, 1280, 960);
    // Asserted, because both optionals are dereferenced below once they agree.
    ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.what;
    if (!got) continue;
    EXPECT_EQ(got->kind, c.expected->kind) << c.what;
    EXPECT_EQ(got->id, c.expected->id) << c.what;
    ASSERT_EQ(got->at.has_value(), c.expected->at.has_value()) << c.what;
    if (!got->at) continue;
    EXPECT_EQ(got->at->x, c.expected->at->x) << c.what;
    EXPECT_EQ(got->at->y, c.expected->at->y) << c.what;
  }
}

class WindowDummy : public SdlKeys {
 protected:
  void SetUp() override {
    SdlKeys::SetUp();
    // Has to be set before the window opens, since SDL picks its video driver when the video
    // subsystem starts.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::string error;
    window = Window::open("q47term test", DisplayOptions{}, clock, error);
    ASSERT_TRUE(window) << error;
    // Takes the events that opening the window caused, so a test's first pump sees its own.
    window->pump_events();
  }
  void TearDown() override {
    // The window closes while the driver setting and the keyboard state of this test still stand;
    // the base class is torn down last.
    window.reset();
    unsetenv("SDL_VIDEODRIVER");
    SdlKeys::TearDown();
  }
  // SDL copies the event into its queue, so the address of the parameter is enough.
  static void push(SDL_Event event) { SDL_PushEvent(&event); }
  static SDL_Event window_event(Uint8 what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    return event;
  }
  // Declared before the window, so it is destroyed after it.
  ManualClock clock;
  std::unique_ptr<Window> window;
};

// Each way of presenting, forced or chosen (the dummy driver's renderer is SDL's software one),
// opens and takes whole pictures and changed rows, also rows beyond the page.
TEST_F(WindowDummy, EveryPresentPathOpensAndShowsWithoutADisplay) {
  std::vector<std::uint32_t> pixels(kPagePixels, 0x00C0C0C0);
  const std::span<const std::uint32_t, kPagePixels> page(pixels.data(), kPagePixels);
  // The default band stands for the whole page. Of the rows, {479, 5} starts on the page's last
  // row and runs four rows past it, and {4000, 2} lies wholly outside; both have to be clipped
  // before any pixel is read.
  const PageBand whole{}, rows[] = {{100, 20}, {300, 1}, {479, 5}, {4000, 2}};
  struct Case {
    const char* present;
    PresentPath path;
  };
  // Closes the fixture's window, which was opened before Q47_PRESENT was set.
  window.reset();
  for (const Case& c :
       {Case{"surface", PresentPath::kSurface}, Case{"texture", PresentPath::kTexture},
        Case{"auto", PresentPath::kSurface}, Case{"sideways", PresentPath::kSurface}}) {
    for (const ScaleMode scale : {ScaleMode::kWhole, ScaleMode::kFit}) {
      setenv("Q47_PRESENT", c.present, 1);
      std::string error;
      window = Window::open("q47term test", DisplayOptions{false, scale}, clock, error);
      ASSERT_TRUE(window) << c.present << ": " << error;
      EXPECT_EQ(window->present_path(), c.path) << c.present;
      EXPECT_GE(window->viewport().scale, 1);
      const StripLines strip{{{"/dev/ttyS0   connected", StripTone::kGood}, {}, {}}};
      window->show(page, std::span(&whole, 1), strip);
      window->show(page, rows, strip);
      // No changed rows and empty strip lines: a call with nothing of the page to draw must work
      // too.
      window->show(page, {}, StripLines{});
      EXPECT_FALSE(window->pump_events().close_requested);
      window.reset();
    }
  }
  unsetenv("Q47_PRESENT");
}

TEST_F(WindowDummy, ShortTapIsSeenByTwoPumps) {
  push(key_event(SDL_KEYDOWN, SDL_SCANCODE_F1));
  push(key_event(SDL_KEYUP, SDL_SCANCODE_F1));
  push(key_event(SDL_KEYDOWN, SDL_SCANCODE_RIGHT));
  window->pump_events();
  // The first pump stops before the release of a key it has just seen pressed, so a caller looking
  // once per pump does not miss the tap. What follows the release waits as well, which keeps the
  // order: the cursor key is queued only by the second pump.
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
  // No key-up was pushed, so the zeros below can only come from the focus loss.
  const WindowEvents events = window->pump_events();
  EXPECT_EQ(Fn2.load() + Fn3.load(), 0);
  EXPECT_TRUE(events.close_requested);
}

// A click on a drawn key as quick as a tap: pressed in one pass, released in the next.
TEST_F(WindowDummy, ShortClickOnAKeyIsSeenByTwoPumps) {
  const Viewport v = window->viewport();
  // The first window pixel of page pixel (392, 150), the centre of F1. The band's first row is
  // cast so that the whole sum stays in signed numbers.
  const int x = v.left + v.scale * 392,
            y = v.top + v.scale * (150 - static_cast<int>(v.band.first_row));
  push(mouse_button(SDL_MOUSEBUTTONDOWN, x, y));
  push(mouse_button(SDL_MOUSEBUTTONUP, x, y));
  window->pump_events();
  // A click on the drawn key sets the same state as the F1 key itself.
  EXPECT_EQ(Fn1.load(), 1);
  window->pump_events();
  EXPECT_EQ(Fn1.load(), 0);
}

// The pointer hides after kPointerIdle of the window's clock without pointer activity, and
// shows again with the next.
TEST_F(WindowDummy, ThePointerHidesWhenIdleAndShowsOnActivity) {
  // SDL_QUERY asks for the cursor's state without changing it.
  const auto shown = [] { return SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE; };
  EXPECT_TRUE(shown());
  // The clock moves only when told, so the test can stop one millisecond short of the limit. The
  // next step lands exactly on it, and that already hides the pointer.
  clock.advance(Window::kPointerIdle - std::chrono::milliseconds(1));
  window->pump_events();
  EXPECT_TRUE(shown()) << "not idle long enough";
  clock.advance(std::chrono::milliseconds(1));
  window->pump_events();
  EXPECT_FALSE(shown());
  // A move without a button is no pointer event for the panel, yet it counts as activity here.
  push(mouse_motion(100, 100, 0));
  window->pump_events();
  EXPECT_TRUE(shown());
  // The idle time starts again at the last motion, so one full period is enough.
  clock.advance(Window::kPointerIdle);
  window->pump_events();
  EXPECT_FALSE(shown());
}

TEST_F(WindowDummy, F11TogglesFullScreenAndNeverReachesTheQueue) {
  // The starting mode is not assumed; the test only compares against it.
  const bool before = window->is_fullscreen();
  push(key_event(SDL_KEYDOWN, SDL_SCANCODE_F11));
  // The release must not toggle a second time, or the mode would be back where it was after this
  // pump.
  push(key_event(SDL_KEYUP, SDL_SCANCODE_F11));
  window->pump_events();
  EXPECT_NE(window->is_fullscreen(), before);
  EXPECT_TRUE(queued_codes().empty());
  push(key_event(SDL_KEYDOWN, SDL_SCANCODE_F11));
  window->pump_events();
  EXPECT_EQ(window->is_fullscreen(), before);
}

// The offscreen driver loads the GL stack (EGL and Mesa), which keeps some allocations until
// the process ends; the leak checker is told to look away while a test uses it. The dummy
// driver's tests keep the window's own code under the leak checker.
struct SystemLibrariesMayKeepAllocations {
#if Q47_LEAK_CHECKER
  // Disabling and enabling have to be paired on the same thread, which the constructor and
  // destructor ensure even when an assertion leaves the test early.
  SystemLibrariesMayKeepAllocations() { __lsan_disable(); }
  ~SystemLibrariesMayKeepAllocations() { __lsan_enable(); }
#endif
};

// Without a desktop (the offscreen driver stands in for kmsdrm, which needs a real DRM device):
// full screen covers the display, and the drawn band alone is shown, at the largest whole scale,
// centred on black.
class WindowOffscreen : public SdlKeys {
 protected:
  // Opens no window, unlike the dummy fixture, because the test opens one per present path after
  // setting Q47_PRESENT.
  void SetUp() override {
    SdlKeys::SetUp();
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
  }
  void TearDown() override {
    window.reset();
    unsetenv("SDL_VIDEODRIVER");
    SdlKeys::TearDown();
  }
  // The one window SDL has open.
  static SDL_Window* sdl_window() {
    // Tries the ids in turn, as a window opened after another one need not have id 1.
    for (Uint32 id = 1; id < 1000; ++id) {
      if (SDL_Window* found = SDL_GetWindowFromID(id)) return found;
    }
    return nullptr;
  }
  ManualClock clock;
  std::unique_ptr<Window> window;
};

// On each present path, read back from where that path draws: the window surface, or the
// renderer's picture.
TEST_F(WindowOffscreen, FullScreenShowsTheBandAloneCentredAtTheLargestScale) {
  // Without the leak checker the struct is empty and the object does nothing, hence the attribute
  // against an unused-variable warning.
  [[maybe_unused]] const SystemLibrariesMayKeepAllocations
      allowed;  // the GL stack starts its threads on the first draw
  // Each page row in its own colour: row r is 0x00RRRRRR with RR = r mod 256, but black above
  // and below the band would look like rows 0 and 256, so those rows are white.
  std::vector<std::uint32_t> pixels(kPagePixels);
  for (unsigned row = 0; row < kPageHeight; ++row) {
    const bool in_band =
        row >= kDrawnBand.first_row && row < kDrawnBand.first_row + kDrawnBand.row_count;
    // Multiplying by 0x010101 copies the value into all three colour bytes: row 150 becomes
    // 0x969696, and row 300, 44 after the remainder, becomes 0x2C2C2C.
    const std::uint32_t grey = in_band ? (row % 256) * 0x010101u : 0xFFFFFFu;
    std::fill_n(pixels.begin() + row * kPageWidth, kPageWidth, grey);
  }
  const std::span<const std::uint32_t, kPagePixels> page(pixels.data(), kPagePixels);
  const PageBand whole{};
  for (const char* present : {"surface", "texture"}) {
    setenv("Q47_PRESENT", present, 1);
    std::string error;
    // Full screen with no scale mode given; the checks below expect the whole scale that
    // fit_viewport picks by default.
    window = Window::open("q47term test", DisplayOptions{true, std::nullopt}, clock, error);
    ASSERT_TRUE(window) << present << ": " << error;
    window->pump_events();
    SDL_Rect display{};
    ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0);
    SDL_Window* native = sdl_window();
    ASSERT_NE(native, nullptr);
    int width = 0, height = 0;
    SDL_GetWindowSize(native, &width, &height);
    EXPECT_TRUE(window->is_fullscreen()) << present;
    EXPECT_EQ(width, display.w) << present;
    EXPECT_EQ(height, display.h) << present;
    const Viewport v = window->viewport();
    EXPECT_EQ(v.scale, fit_viewport(display.w, display.h).scale) << present;

    window->show(page, std::span(&whole, 1), StripLines{});
    std::vector<std::uint32_t> shown(static_cast<std::size_t>(width) * height);
    if (window->present_path() == PresentPath::kSurface) {
      const SDL_Surface* surface = SDL_GetWindowSurface(native);
      // Asserted because the surface is dereferenced next.
      ASSERT_NE(surface, nullptr) << SDL_GetError();
      // Copied row by row, since a surface row may be padded: pitch is its length in bytes and can
      // exceed width * 4.
      for (int y = 0; y < height; ++y)
        std::memcpy(&shown[static_cast<std::size_t>(y) * width],
                    static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch,
                    width * 4u);
    } else {
      ASSERT_EQ(SDL_RenderReadPixels(SDL_GetRenderer(native), nullptr, SDL_PIXELFORMAT_XRGB8888,
                                     shown.data(), width * 4),
                0)
          << SDL_GetError();
    }
    const auto at = [&](int x, int y) {
      // The top byte carries no colour and may differ between the two paths, so it is masked off.
      return shown[static_cast<std::size_t>(y) * width + x] & 0xFFFFFF;
    };
    for (int y = 0; y < height; ++y) {
      // Means something only inside the picture. Above it the value can be negative, but it is
      // then not used.
      const int band_row = (y - v.top) / v.scale;
      const bool in_picture = y >= v.top && y < v.top + v.height;
      const std::uint32_t expected =
          in_picture ? ((kDrawnBand.first_row + static_cast<unsigned>(band_row)) % 256) * 0x010101u
                     : 0;
      // One column in the middle is enough for the rows, as each page row has a single colour. It
      // shows the scale, the vertical centring and the black bars together.
      ASSERT_EQ(at(v.left + v.width / 2, y), expected) << present << ", window row " << y;
      // A picture as wide as the window has no left margin, and column -1 would index outside the
      // row.
      if (v.left > 0) {
        ASSERT_EQ(at(v.left - 1, y), 0u) << present << ", left of the picture, row " << y;
      }
    }
    // Closes this window before the next path opens its own, so that sdl_window finds the right
    // one.
    window.reset();
  }
  unsetenv("Q47_PRESENT");
}

}  // namespace
}  // namespace q47
